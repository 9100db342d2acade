#include "ui/ResetDataButton.h"

#include "level/LevelManager.h"
#include "progress/DataAndReferencesManager.h"

namespace gr {

void ResetDataButton::Clicked() {
    DataAndReferencesManager::ResetData();
    // The level scene is not loaded while the settings screen shows, so the
    // level it would play next is forgotten here: the next game starts at the
    // reset player's reached level.
    LevelManager::level = nullptr;
    OnClick.invoke();
    if (PopUp* p = popUp.get()) p->Show(std::nullopt, std::nullopt, nullptr, nullptr);
}

}  // namespace gr
