// The level run: creation, game status and time control, the level's end
// and the next level. Construction is in LevelManagerBuild.cpp, gravity and
// the planet queries in LevelManagerGravity.cpp, the preview, the bonuses
// and the handling of the level's end in LevelManagerEnd.cpp.
#include "level/LevelManager.h"

#include <algorithm>

#include "bodies/AbsorberBase.h"
#include "bodies/Coin.h"
#include "bodies/Diamond.h"
#include "bodies/Portal.h"
#include "hazards/LevelHooks.h"
#include "hazards/UFO.h"
#include "level/CameraController.h"
#include "level/Database.h"
#include "level/IPlayerInventory.h"
#include "level/Planet.h"
#include "platform/camera/CameraDirector.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/PlayerData.h"
#include "ui/GameUI.h"
#include "ui/SceneFader.h"
#include "vehicle/Timer.h"
#include "vehicle/Vehicle.h"

namespace gr {

namespace {
GameStatus statusBeforePause = GameStatus::BeforeGameStart;

}  // namespace

// ---- Game status and flow -----------------------------------------------------

void LevelManager::Revive() { OnPlayerRevive.invoke(); }

void LevelManager::PauseGame(bool pause) {
    Time::setTimeScale(pause ? 0.0f : 1.0f);
    if (pause) {
        if (status != GameStatus::Paused) statusBeforePause = status;
        status = GameStatus::Paused;
    } else if (status == GameStatus::Paused) {
        status = statusBeforePause;
    }
    OnGamePaused.invoke(pause);
}

void LevelManager::FreezeGame(bool freeze) {
    Time::setTimeScale(freeze ? 0.0f : 1.0f);
    OnGameFreezed.invoke(freeze);
}

void LevelManager::TryInvokeOnLevelEnded(LevelEndedReason reason) {
    if (levelHasEnded) return;
    // Latched here, before any listener runs, so a second ending in the same
    // frame (or one raised by a listener) finds the level already over.
    levelHasEnded = true;
    status = GameStatus::GameOver;
    OnLevelEnded.invoke(reason);
}

void LevelManager::NextLevel() { LoadNextLevel(); }

void LevelManager::LoadNextLevel() {
    const Database* database = DataAndReferencesManager::database;
    if (database == nullptr) {
        Log::Error("the next level needs the game database");
        return;
    }
    const auto next = level != nullptr ? static_cast<std::size_t>(std::max(level->index, 0)) : database->levels.size();
    if (next < database->levels.size()) {
        level = database->levels[next];
        SceneFader::FadeToScene(database->gameScene);
    } else {
        SceneFader::FadeToScene(database->homeScene);
    }
}

Level* LevelManager::ChooseLevel(const Database& db, const IPlayerInventory* player) {
    if (db.levels.empty()) return nullptr;
    if (level != nullptr) return level;
    // A player who completed the last level has reached one past it: that
    // player replays the last level.
    const std::int64_t reached = player != nullptr ? player->LevelReached() : 1;
    const std::int64_t last = static_cast<std::int64_t>(db.levels.size());
    return db.levels[static_cast<std::size_t>(std::clamp<std::int64_t>(reached, 1, last) - 1)];
}

void LevelManager::connectHazards() {
    LevelHooks::levelHasEnded = [] { return levelHasEnded; };
    LevelHooks::gameSceneCamera = [] { return gameSceneCamera.get(); };
    LevelHooks::vehicleLayer = [] {
        const Database* database = DataAndReferencesManager::database;
        return database != nullptr ? database->vehicleLayer : Layers::VEHICLE;
    };
    LevelHooks::registerRigidbody = [](Rigidbody2D& body) { RegisterRigidbody(&body); };
    runSubscriptions_ += OnPlayerRevive.subscribe([] { LevelHooks::OnPlayerRevive.invoke(); });
}

void LevelManager::disconnectHazards() { LevelHooks::reset(); }

void LevelManager::Awake() {
    connectHazards();
    if (DataAndReferencesManager::database == nullptr) {
        Log::Error("the level needs the game database; nothing is built");
        return;
    }
    level = ChooseLevel(*DataAndReferencesManager::database, DataAndReferencesManager::playerData.get());
    if (level == nullptr) {
        Log::Error("the game database lists no level to play; nothing is built");
        return;
    }
    if (trainingArena) {
        LoadLevelForTraining();
    } else {
        InitializeLevel();
    }
}

void LevelManager::InitializeLevel() {
    LevelCoinsEarnedFromCollectables = 0;
    LevelFlipsCount = 0;
    LevelPlanetsVisited = 0;
    LevelPlayerHitCount = 0;
    LevelRevives = 0;
    LevelUfosDestroyed = 0;
    TotalLevelCoinsBudget = 0;
    collectedDiamondsCount = 0;
    // A new run has not ended, whatever the last one did: the level's end
    // must reach the listeners and the distance scan must run.
    levelHasEnded = false;
    status = GameStatus::BeforeGameStart;

    AbsorberBase::absorb = true;
    gameSceneCamera = _camera;
    Physics2D::setGravity(Vector2::zero());

    CreateStartPortal();
    CreateEndPortal();
    ParseLevelData();
    CalculateGalaxyBounds();
    CreateBoundingAsteroidBelt();
    CreateBoundingLine();

    for (Planet* planet : planets) {
        runSubscriptions_ += planet->OnDestroyed.subscribe([planet] { std::erase(planets, planet); });
        if (camController) {
            camController->AddToCameraTargetGroup(&planet->transform(), CameraController::GROUP_MEMBER_RADIUS, 1.0f);
        }
    }
    if (camController) camController->Initialise();

    // A crashed UFO shows its bonus and pays it, once per UFO.
    runSubscriptions_ += UFO::OnDestroyedUFO.subscribe([this] {
        DisplayUfoDestroyedBonus();
        AddUfoDestroyedBonus();
    });
    runSubscriptions_ += Coin::OnCoinsEarned.subscribe([](std::int32_t worth) {
        if (DataAndReferencesManager::playerData) DataAndReferencesManager::AddCoins(worth);
    });
    runSubscriptions_ += Coin::OnCoinsEarned.subscribe([this](std::int32_t worth) { AddLevelCoins(worth); });
    runSubscriptions_ += OnLevelEnded.subscribe([this](LevelEndedReason reason) { HandleLevelEnded(reason); });
    runSubscriptions_ += OnCollectedAllDiamonds.subscribe([this] { AddDiamondsCollectedBonus(); });
    runSubscriptions_ += AbsorberBase::OnEnterAny.subscribe([](GameObject*) { status = GameStatus::GameOver; });
    SubscribeVehicleAndMeters();

    if (camController) camController->SetCenterAndRadius(galaxyBounds.center, galaxyBoundsRadius);
    StartCoroutine("VehicleDistanceScanningRoutine", VehicleDistanceScanningRoutine());
    if (gameUI) {
        if (gameUI->gas) {
            runSubscriptions_ +=
                gameUI->gas->OnTimerEnd.subscribe([] { TryInvokeOnLevelEnded(LevelEndedReason::OutOfGas); });
        }
        if (gameUI->health) {
            runSubscriptions_ +=
                gameUI->health->OnTimerEnd.subscribe([] { TryInvokeOnLevelEnded(LevelEndedReason::VehicleBroken); });
        }
        const PlayerData* player = DataAndReferencesManager::playerData.get();
        gameUI->UpdateCoinsCount(player != nullptr ? player->Coins() : 0);
        gameUI->SetDiamondsCount(diamondsCount);
    }
    SpawnEnemies();
    if (camController && cmBrain) DisplayLevelDetails();
}

void LevelManager::LoadLevelForTraining() {
    DestroyLevelElements();
    ParseBaseLevelData();
    CalculateGalaxyBounds();
    CreateBoundingAsteroidBelt();
}

void LevelManager::StartGame() {
    // A level given up during its preview stays over: its end screen is up
    // and no vehicle comes out of the portal behind it.
    if (levelHasEnded) return;
    if (gameUI && gameUI->gas) gameUI->gas->Play();
    Vehicle* vehicle = InitiatePlayer();
    // Without a vehicle to play with, the camera stays on the start portal.
    if (camController) {
        Transform* followed = vehicle != nullptr ? &vehicle->transform() : nullptr;
        if (followed == nullptr && sPortal) followed = &sPortal->transform();
        camController->setFollow(followed);
        camController->EnableOneTargetNearCamera();
    }
    if (cmBrain && DataAndReferencesManager::database != nullptr) {
        cmBrain->defaultBlend = DataAndReferencesManager::database->defaultBlend;
    }
    if (vehicle != nullptr) {
        // The portal grows the vehicle out of nothing; its OnEmitted arms it.
        if (sPortal) {
            sPortal->Emit(vehicle->gameObject());
        } else {
            ArmVehicle(*vehicle);
        }
    }
    OnGameStart.invoke();
}

void LevelManager::FixedUpdate() { AttractBodies(); }

void LevelManager::OnDestroy() {
    runSubscriptions_.clear();
    vehicleSubscriptions_.clear();
    disconnectHazards();
    rbsToAttract.clear();
    planets.clear();
    diamonds.clear();
    status = GameStatus::BeforeGameStart;
}

}  // namespace gr
