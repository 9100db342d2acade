/*
 * Sets the linked button's visibility once, on waking, so levels must be assigned beforehand.
 */
#include "ui/Home.h"

#include "platform/engine/GameObject.h"
#include "progress/DataAndReferencesManager.h"

namespace gr {

void Home::Awake() {
    SceneButton* button = levels.get();
    if (button == nullptr) return;
    const PlayerData* player = DataAndReferencesManager::playerData.get();
    // Missing player data hides the button too.
    button->gameObject().SetActive(player != nullptr && !player->GetCurrentVehicleRockets().empty());
}

}  // namespace gr
