// What the level manager does at the two ends of a run and in between: the
// preview that tours the level before play, the diamond count and the
// bonuses, and the handling of the level's end with its star rating.
#include <string>
#include <vector>

#include "bodies/Collectable.h"
#include "bodies/Diamond.h"
#include "bodies/Portal.h"
#include "enemies/EnemyRunLog.h"
#include "enemies/SpaceShip.h"
#include "foundation/Constants.h"
#include "level/CameraController.h"
#include "level/Database.h"
#include "level/LevelManager.h"
#include "level/MyEnumExtensions.h"
#include "platform/camera/CameraDirector.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/graphics/SpriteRenderer.h"
#include "progress/DataAndReferencesManager.h"
#include "ui/GameUI.h"
#include "ui/ScreenInterface.h"
#include "vehicle/Rocket.h"
#include "vehicle/Rockets.h"
#include "vehicle/Vehicle.h"
#include "vehicle/VehicleController.h"

namespace gr {

// ---- Level end and rating ---------------------------------------------------------

void LevelManager::HandleLevelEnded(LevelEndedReason reason) {
    // Listeners of OnLevelRated hear one rating per call: RateLevel raises the event for a win,
    // and the other branch raises it with 0 stars.
    if (MyEnumExtensions::IsWin(reason)) {
        // Rating comes before the estimate below is overwritten. In the other order the time star
        // would be judged against this run's own time instead of the earlier estimate.
        RateLevel(reason);
        if (level != nullptr) {
            // The reached level can rise here but not fall. Winning the level with index 3 gives
            // 4, which is stored over 3 but leaves a stored 6 alone.
            const std::int32_t next = level->index + 1;
            if (const auto& player = DataAndReferencesManager::playerData; player && player->LevelReached() < next) {
                player->setLevelReached(next);
            }
            // Later runs of this level in this app run are timed against
            // this one; the record itself is never saved.
            level->estimatedCompletionTime = Time::timeSinceLevelLoad() + COMPLETION_TIME_ALLOWANCE;
        }
    } else {
        OnLevelRated.invoke(reason, 0);
    }
    // From here the two tap handlers return at once, and the vehicle's distance scan ends at its
    // next check.
    levelHasEnded = true;
    stopVehicle();
    // This switch is shared by the whole class of collectables, so it stays off until
    // InitiatePlayer turns it on again.
    Collectable::collect = false;
    // A level given up during the preview ends there: the preview's game
    // start must not bring a vehicle into a level that is over.
    StopCoroutine("ShowDiamonds");
    // ShowEnemies ends by calling StartGame, so it has to be stopped as well.
    StopCoroutine("ShowEnemies");
    // The routines drop their own tap subscriptions near their end. Stopped halfway they don't get
    // there, so it is done here.
    diamondsShowtimeTap_.reset();
    enemiesShowtimeTap_.reset();
}

// Gives one star for each condition met, so 0 to 3. With a limit of 2 hits, a coin threshold of
// 0.5 and an estimate of 60 seconds, a win with 2 hits, 30 of 50 coins (0.6) and 55 seconds earns
// 3. Hits equal to the limit still count, while the coin share must be above its threshold and the
// time below the estimate.
std::int32_t LevelManager::RateLevel(LevelEndedReason reason) {
    std::int32_t stars = 0;
    if (MyEnumExtensions::IsWin(reason) && level != nullptr) {
        if (LevelPlayerHitCount <= level->starForHitsThreshold) ++stars;
        // With no coins in the level this is 0 / 0, which is no number and
        // never more than the threshold.
        const float coinsShare =
            static_cast<float>(LevelCoinsEarnedFromCollectables) / static_cast<float>(TotalLevelCoinsBudget);
        if (coinsShare > level->starForCollectedCoinsSumThreshold) ++stars;
        if (Time::timeSinceLevelLoad() < level->estimatedCompletionTime) ++stars;
    }
    OnLevelRated.invoke(reason, stars);
    // Without player data or a level the rating is still announced and returned, just not stored.
    if (const auto& player = DataAndReferencesManager::playerData; player && level != nullptr) {
        player->TryUpdateLevelStars(*level, stars);
    }
    return stars;
}

// Takes control away first, then shuts the rockets down one by one: the fire event, the flame
// picture, the component.
void LevelManager::stopVehicle() {
    if (vehicleController) vehicleController->setEnabled(false);
    if (const Vehicle* vehicle = DataAndReferencesManager::player.get(); vehicle != nullptr && vehicle->rockets) {
        for (const Ref<Rocket>& rocket : vehicle->rockets->rockets) {
            if (!rocket) continue;  // an empty slot
            rocket->OnFire.invoke(false);
            if (rocket->fireSpriteRenderer) rocket->fireSpriteRenderer->gameObject().SetActive(false);
            rocket->setEnabled(false);
        }
    }
    // This also reaches Rockets_OnFireAll, which pauses the rockets meter.
    Rockets::OnFireAll.invoke(false);
}

// ---- Diamonds and bonuses -------------------------------------------------------

void LevelManager::AddCollectedDiamond() {
    // Counted before the event, so listeners get the number still missing: the third of 5 diamonds
    // sends 2.
    ++collectedDiamondsCount;
    OnCollectedDiamond.invoke(diamondsCount - collectedDiamondsCount);
    // The test is for equality, so the event belongs to the pick-up that completes the count; a
    // count beyond the total would not raise it again.
    if (collectedDiamondsCount == diamondsCount) OnCollectedAllDiamonds.invoke();
}

// This sum is the numerator of the coin share in RateLevel; the player is not paid here.
void LevelManager::AddLevelCoins(std::int32_t count) { LevelCoinsEarnedFromCollectables += count; }

void LevelManager::AddDiamondsCollectedBonus() {
    if (DataAndReferencesManager::playerData) {
        DataAndReferencesManager::AddCoins(DataAndReferencesManager::database->coinsForCollectedDiamonds);
    }
}

void LevelManager::AddFlipBonus() {
    if (DataAndReferencesManager::playerData) {
        DataAndReferencesManager::AddCoins(DataAndReferencesManager::database->coinsForFlip);
    }
}

// The popup needs the vehicle to be off the ground with every wheel. The payment is separate, in
// AddFlipBonus, and has no such condition.
void LevelManager::DisplayFlipBonus(const Vehicle& vehicle) {
    if (!gameUI || !vehicle.wheels.NoneWheelsOnGround()) return;
    const std::int32_t amount = DataAndReferencesManager::database->coinsForFlip;
    gameUI->PopUpPoints(BonusMessage(FLIP_BONUS_MESSAGE, amount), amount);
}

void LevelManager::DisplayUfoDestroyedBonus() {
    if (!gameUI) return;
    const std::int32_t amount = DataAndReferencesManager::database->coinsForDestroyedUfo;
    gameUI->PopUpPoints(BonusMessage(UFO_DESTROYED_MESSAGE, amount), amount);
}

// The destroyed ship is counted even without player data; only the payment depends on it.
void LevelManager::AddUfoDestroyedBonus() {
    ++LevelUfosDestroyed;
    if (DataAndReferencesManager::playerData) {
        DataAndReferencesManager::AddCoins(DataAndReferencesManager::database->coinsForDestroyedUfo);
    }
}

std::string LevelManager::BonusMessage(const char* title, std::int32_t amount) {
    return std::string(title) + Constants::NL + "+" + std::to_string(amount);
}

// ---- Enemies ----------------------------------------------------------------------

void LevelManager::SpawnEnemies() {
    // The run report's enemy lines are this level's ships only.
    EnemyRunLog::clear();
    for (std::size_t i = 0; i < level->enemies.size(); ++i) {
        const std::string where = "enemies[" + std::to_string(i) + "]";
        GameObject* object = InstantiateSpacebody<GameObject>(level->enemies[i], where);
        // One bad entry costs the level that ship alone; the loop goes on with the next.
        if (object == nullptr) continue;
        auto* ship = object->GetComponent<SpaceShip>();
        if (ship == nullptr) {
            reportProblem(where,
                          "the template \"" + level->enemies[i].properties->component.name + "\" has no SpaceShip");
            Object::Destroy(object);
            continue;
        }
        enemies.emplace_back(ship);
        if (const auto* picture = object->GetComponentInChildren<SpriteRenderer>()) {
            EquipMinimapProjection(*picture, miniMapEnemy, MINIMAP_LANDMARK_ENLARGE);
        }
        // Ships wait inactive until the preview reaches them in ShowEnemies, or until a skip
        // activates the whole list through activateEnemiesAsleep.
        object->SetActive(false);
    }
}

// Makes the ships present but idle, since their agents are switched off. A skipped preview needs
// this because ships the tour had not reached are still inactive.
void LevelManager::activateEnemiesAsleep() {
    for (const Ref<SpaceShip>& ship : enemies) {
        if (!ship) continue;
        ship->gameObject().SetActive(true);
        if (ship->agent) ship->agent->setEnabled(false);
    }
}

void LevelManager::EnableEnemiesBrain() {
    // A second wake-up (the preview skipped late) starts the round again.
    StopCoroutine("EnableEnemiesBrain");
    // The name given here is the one StopCoroutine looks for above, so the two must stay the same.
    StartCoroutine("EnableEnemiesBrain", wakeEnemies());
}

// Wakes the ships in list order, one per interval, so the third starts two intervals after the
// first. A ship that is gone still takes up its interval.
Routine LevelManager::wakeEnemies() {
    // A copy: the list may change while the ships wake.
    const std::vector<Ref<SpaceShip>> sleeping = enemies;
    for (const Ref<SpaceShip>& ship : sleeping) {
        if (ship && ship->agent) ship->agent->setEnabled(true);
        co_await WaitForSeconds(ENEMY_WAKE_INTERVAL);
    }
}

// ---- Preview --------------------------------------------------------------------

void LevelManager::DisplayLevelDetails() { StartCoroutine("ShowDiamonds", ShowDiamonds()); }

// Asked after the waits of the preview, because the camera objects may be destroyed while a
// routine sleeps.
bool LevelManager::camerasRemain() const { return camController && cmBrain; }

// The time for the camera to arrive plus a dwell that grows with the galaxy's radius. It reads the
// blend in force at the call, so the blend must be set first, and cmBrain must exist.
float LevelManager::previewWait() const {
    return cmBrain->defaultBlend.duration() + galaxyBoundsRadius * PREVIEW_DWELL_PER_RADIUS;
}

Routine LevelManager::ShowDiamonds() {
    diamondsShowtimeTap_ = ScreenInterface::OnPointerClick.subscribe(
        [this](const PointerEventData& eventData) { InterruptDiamondsShowtime(eventData); });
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
        // Entries of the copy become empty when their diamond is destroyed; those are passed over
        // without a wait.
        if (!diamond) continue;
        camController->setFollow(&diamond->transform());
        co_await WaitForSeconds(previewWait());
        if (!camerasRemain()) co_return;
    }
    camController->EnableGroupCamera();
    StartCoroutine("ShowEnemies", ShowEnemies());
    // From here a tap belongs to the enemies' part alone.
    diamondsShowtimeTap_.reset();
}

// A tap skips the diamonds but not the ships: the enemies' tour follows at once.
void LevelManager::InterruptDiamondsShowtime(const PointerEventData&) {
    if (levelHasEnded) return;
    StopCoroutine("ShowDiamonds");
    diamondsShowtimeTap_.reset();
    if (!camerasRemain()) return;
    cmBrain->defaultBlend = DataAndReferencesManager::database->interruptBlend;
    StartCoroutine("ShowEnemies", ShowEnemies());
}

Routine LevelManager::ShowEnemies() {
    enemiesShowtimeTap_ = ScreenInterface::OnPointerClick.subscribe(
        [this](const PointerEventData& eventData) { InterruptEnemiesShowtime(eventData); });
    cmBrain->defaultBlend = DataAndReferencesManager::database->diamondsShowtimeBlend;
    // A copy: a ship destroyed meanwhile is passed over.
    const std::vector<Ref<SpaceShip>> tour = enemies;
    for (const Ref<SpaceShip>& ship : tour) {
        if (!ship) continue;
        camController->setFollow(&ship->transform());
        // SpawnEnemies left the ship inactive, so it appears as the camera turns to it, with its
        // agent off until the tour is over.
        ship->gameObject().SetActive(true);
        if (ship->agent) ship->agent->setEnabled(false);
        co_await WaitForSeconds(previewWait());
        if (!camerasRemain()) co_return;
    }
    // The ships start waking during the last two camera shots, before play begins.
    EnableEnemiesBrain();
    camController->EnableGroupCamera();
    co_await WaitForSeconds(previewWait());
    if (!camerasRemain()) co_return;
    camController->setFollow(sPortal ? &sPortal->transform() : nullptr);
    camController->EnableOneTargetNearCamera();
    co_await WaitForSeconds(previewWait());
    if (!camerasRemain()) co_return;
    // Dropped before the game starts; a tap during play would otherwise run
    // InterruptEnemiesShowtime and start the game a second time.
    enemiesShowtimeTap_.reset();
    StartGame();
}

void LevelManager::InterruptEnemiesShowtime(const PointerEventData&) {
    if (levelHasEnded) return;
    // Stopped first, since the routine would otherwise go on to its own StartGame.
    StopCoroutine("ShowEnemies");
    enemiesShowtimeTap_.reset();
    // Switches off agents that had already woken too, so the waking round below begins again from
    // the first ship.
    activateEnemiesAsleep();
    EnableEnemiesBrain();
    // Missing cameras don't hold up the start here; they just leave the blend unset.
    if (cmBrain) cmBrain->defaultBlend = DataAndReferencesManager::database->interruptBlend;
    StartGame();
}

}  // namespace gr
