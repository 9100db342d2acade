/*
 * Reads the player's effects switch from the save store, with one shared default for both a null
 * store pointer and a missing value.
 */
#include "effects/EffectsSetting.h"

#include "platform/save/ISaveStore.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/SettingsKeys.h"

namespace gr {

bool EffectsSetting::IsOn() {
    ISaveStore* store = DataAndReferencesManager::store.get();
    return store != nullptr ? store->load<bool>(SettingsKeys::effectsKey, SettingsKeys::EFFECTS_DEFAULT)
                            : SettingsKeys::EFFECTS_DEFAULT;
}

}  // namespace gr
