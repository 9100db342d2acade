// What the level manager does at the two ends of a run and in between: the
// preview that tours the level before play, the diamond count and the
// bonuses, and the handling of the level's end with its star rating.
#include "bodies/Diamond.h"
#include "bodies/Portal.h"
#include "level/CameraController.h"
#include "level/Database.h"
#include "level/LevelManager.h"
#include "platform/camera/CameraDirector.h"
#include "progress/DataAndReferencesManager.h"

namespace gr {

// ---- Diamonds and bonuses -------------------------------------------------------

void LevelManager::AddCollectedDiamond() {
    ++collectedDiamondsCount;
    OnCollectedDiamond.invoke(diamondsCount - collectedDiamondsCount);
    if (collectedDiamondsCount == diamondsCount) OnCollectedAllDiamonds.invoke();
}

void LevelManager::AddLevelCoins(std::int32_t count) { LevelCoinsEarnedFromCollectables += count; }

void LevelManager::AddDiamondsCollectedBonus() {
    if (DataAndReferencesManager::playerData) {
        DataAndReferencesManager::AddCoins(DataAndReferencesManager::database->coinsForCollectedDiamonds);
    }
}

// ---- Preview --------------------------------------------------------------------

void LevelManager::DisplayLevelDetails() { StartCoroutine("ShowDiamonds", ShowDiamonds()); }

bool LevelManager::camerasRemain() const { return camController && cmBrain; }

float LevelManager::previewWait() const {
    return cmBrain->defaultBlend.duration() + galaxyBoundsRadius * PREVIEW_DWELL_PER_RADIUS;
}

Routine LevelManager::ShowDiamonds() {
    if (galaxyBoundsRadius > PREVIEW_DISTANT_RADIUS) {
        camController->EnableOneTargetDistantCamera();
    } else {
        camController->EnableOneTargetNearCamera();
    }
    camController->setFollow(sPortal ? &sPortal->transform() : nullptr);
    cmBrain->defaultBlend = DataAndReferencesManager::database->diamondsShowtimeBlend;
    co_await WaitForSeconds(cmBrain->defaultBlend.duration());
    if (!camerasRemain()) co_return;
    // A copy: diamonds picked up meanwhile leave the level's list.
    const std::vector<Ref<Diamond>> tour = diamonds;
    for (const Ref<Diamond>& diamond : tour) {
        if (!diamond) continue;
        camController->setFollow(&diamond->transform());
        co_await WaitForSeconds(previewWait());
        if (!camerasRemain()) co_return;
    }
    camController->EnableGroupCamera();
    StartCoroutine("ShowEnemies", ShowEnemies());
}

Routine LevelManager::ShowEnemies() {
    cmBrain->defaultBlend = DataAndReferencesManager::database->diamondsShowtimeBlend;
    camController->EnableGroupCamera();
    co_await WaitForSeconds(previewWait());
    if (!camerasRemain()) co_return;
    camController->setFollow(sPortal ? &sPortal->transform() : nullptr);
    camController->EnableOneTargetNearCamera();
    co_await WaitForSeconds(previewWait());
    if (!camerasRemain()) co_return;
    StartGame();
}

}  // namespace gr
