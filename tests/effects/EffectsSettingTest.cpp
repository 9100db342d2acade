/*
 * Checks that the effects setting is read from the shared save store, and counts as on when there
 * is no store or nothing saved.
 */
#include "effects/EffectsSetting.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/save/MemorySaveStore.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/SettingsKeys.h"

namespace gr {
namespace {

TEST(EffectsSettingTest, EffectsAreOnUntilThePlayerSwitchesThemOff) {
    // The store is shared by the whole process, so the earlier one is put back at the end.
    const std::shared_ptr<ISaveStore> saved = DataAndReferencesManager::store;
    DataAndReferencesManager::store.reset();
    EXPECT_TRUE(EffectsSetting::IsOn());  // no store at all

    auto store = std::make_shared<MemorySaveStore>();
    DataAndReferencesManager::store = store;
    EXPECT_TRUE(EffectsSetting::IsOn());  // a fresh install
    store->save(SettingsKeys::effectsKey, false);
    EXPECT_FALSE(EffectsSetting::IsOn());
    store->save(SettingsKeys::effectsKey, true);
    EXPECT_TRUE(EffectsSetting::IsOn());
    DataAndReferencesManager::store = saved;
}

}  // namespace
}  // namespace gr
