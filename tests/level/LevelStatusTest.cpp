// The game status, time control, the single entry for ending a level, the
// choice of the level to play and the way to the next one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bodies/AbsorberBase.h"
#include "level/IPlayerInventory.h"
#include "level/LevelFixture.h"
#include "level/Planet.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace gr {
namespace {

using test::LevelWorld;

// An inventory whose one adjustable answer is the level reached; it reports no coins, no vehicles
// and no rockets.
class FakeProgress : public IPlayerInventory {
public:
    std::int32_t reached = 1;
    std::int32_t Coins() const override { return 0; }
    std::int32_t LevelReached() const override { return reached; }
    bool OwnsVehicle(const VehicleProperties&) const override { return false; }
    std::vector<const RocketProperties*> GetCurrentVehicleRockets() const override { return {}; }
};

TEST(LevelStatusTest, TwoLevelEndsInOneFrameRaiseOneEvent) {
    LevelWorld world;
    world.build();
    std::vector<LevelEndedReason> ended;
    // The event is still being raised when this listener makes its nested call, so levelHasEnded
    // has to be set before the listeners run. Set afterwards, it would let the nested call raise
    // the event again, without end.
    Subscription listening = LevelManager::OnLevelEnded.subscribe([&](LevelEndedReason r) {
        ended.push_back(r);
        // A listener ending the level again is ignored too.
        LevelManager::TryInvokeOnLevelEnded(LevelEndedReason::PlayerDied);
    });

    LevelManager::TryInvokeOnLevelEnded(LevelEndedReason::OutOfGas);
    LevelManager::TryInvokeOnLevelEnded(LevelEndedReason::VehicleBroken);
    // The first reason wins: neither VehicleBroken nor the nested PlayerDied reaches the list.
    EXPECT_EQ(ended, (std::vector<LevelEndedReason>{LevelEndedReason::OutOfGas}));
    EXPECT_EQ(LevelManager::status, GameStatus::GameOver);
    EXPECT_TRUE(LevelManager::levelHasEnded);
}

TEST(LevelStatusTest, ANewLevelStartsUnendedSoItsEndingsAreHeard) {
    LevelWorld world;
    // Both fields are static and outlive a level. They are dirtied before build() so that the
    // checks below prove the build itself resets them.
    LevelManager::levelHasEnded = true;  // left over from the previous run
    LevelManager::status = GameStatus::GameOver;
    world.build();
    EXPECT_FALSE(LevelManager::levelHasEnded);
    EXPECT_EQ(LevelManager::status, GameStatus::BeforeGameStart);
    EXPECT_TRUE(AbsorberBase::absorb);

    int ended = 0;
    Subscription listening = LevelManager::OnLevelEnded.subscribe([&](LevelEndedReason) { ++ended; });
    // With a stale levelHasEnded this call would be swallowed and the count would stay 0.
    LevelManager::TryInvokeOnLevelEnded(LevelEndedReason::MissionAborted);
    EXPECT_EQ(ended, 1);
}

TEST(LevelStatusTest, PauseAndFreezeStopTimeAndOnlyPauseChangesTheStatus) {
    LevelWorld world;
    world.build();
    // Both events write to one list, so the order between pauses and freezes is checked as well.
    std::vector<std::string> raised;
    Subscription paused =
        LevelManager::OnGamePaused.subscribe([&](bool p) { raised.push_back(p ? "paused" : "resumed"); });
    Subscription frozen =
        LevelManager::OnGameFreezed.subscribe([&](bool f) { raised.push_back(f ? "frozen" : "thawed"); });

    // build() leaves the status at BeforeGameStart; a different value here shows that resuming
    // returns to play and not to the initial status.
    LevelManager::status = GameStatus::GameInProgress;
    LevelManager::FreezeGame(true);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(LevelManager::status, GameStatus::GameInProgress);
    LevelManager::FreezeGame(false);
    EXPECT_EQ(Time::timeScale(), 1.0f);

    LevelManager::PauseGame(true);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(LevelManager::status, GameStatus::Paused);
    LevelManager::PauseGame(true);  // a pop-up over the pause screen
    // Pauses are not counted: one resume undoes both, and the status returns to GameInProgress,
    // not to the Paused it already had at the second call.
    LevelManager::PauseGame(false);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(LevelManager::status, GameStatus::GameInProgress);

    // Giving up ends the level first and then resumes: the level stays over.
    LevelManager::PauseGame(true);
    LevelManager::TryInvokeOnLevelEnded(LevelEndedReason::MissionAborted);
    LevelManager::PauseGame(false);
    // Resuming must not write GameInProgress over a status that became GameOver during the pause.
    EXPECT_EQ(LevelManager::status, GameStatus::GameOver);

    // A repeated pause still raises its event, hence two "paused" in a row before the first
    // "resumed".
    EXPECT_EQ(raised,
              (std::vector<std::string>{"frozen", "thawed", "paused", "paused", "resumed", "paused", "resumed"}));
}

TEST(LevelStatusTest, EnteringAnAbsorberEndsTheGameStatusAndDestructionResetsIt) {
    LevelWorld world;
    LevelManager& manager = world.build();
    LevelManager::status = GameStatus::GameInProgress;
    // Raising the static event directly stands in for a body entering an absorber; the manager's
    // handler needs no absorber to end the status.
    AbsorberBase::OnEnterAny.invoke(nullptr);
    EXPECT_EQ(LevelManager::status, GameStatus::GameOver);

    // The immediate form tears the manager down within the call, so the statics can be checked on
    // the next line; `manager` must not be used after it.
    Object::DestroyImmediate(&manager.gameObject());
    EXPECT_EQ(LevelManager::status, GameStatus::BeforeGameStart);
    EXPECT_TRUE(LevelManager::planets.empty());
    EXPECT_TRUE(LevelManager::rbsToAttract.empty());
    // The subscriptions went with the manager.
    LevelManager::status = GameStatus::GameInProgress;
    AbsorberBase::OnEnterAny.invoke(nullptr);
    EXPECT_EQ(LevelManager::status, GameStatus::GameInProgress);
}

TEST(LevelStatusTest, TheLevelPlayedIsTheOneSetElseTheReachedOneClampedToTheLevelsThereAre) {
    LevelWorld world;
    Level second, third;
    second.index = 2;
    third.index = 3;
    world.database.levels = {&world.level, &second, &third};
    FakeProgress progress;

    struct Case {
        std::int32_t reached;
        const Level* expected;
    };
    // The reached level counts from 1: 1 gives the first entry and 3 the last. Of three levels, 4
    // is clamped down to the third and 0 up to the first.
    const Case cases[] = {{1, &world.level}, {2, &second}, {3, &third}, {4, &third}, {0, &world.level}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reached);
        progress.reached = c.reached;
        // A level already set takes precedence over the reached one, so it is cleared before each
        // case.
        LevelManager::level = nullptr;  // as after a data reset
        EXPECT_EQ(LevelManager::ChooseLevel(world.database, &progress), c.expected);
    }
    // The loop left `reached` at 0, which would give the first level, so getting the second proves
    // the static one wins.
    LevelManager::level = &second;
    EXPECT_EQ(LevelManager::ChooseLevel(world.database, &progress), &second);
    LevelManager::level = nullptr;
    // Without an inventory the choice falls back to the first level.
    EXPECT_EQ(LevelManager::ChooseLevel(world.database, nullptr), &world.level);
    world.database.levels.clear();
    EXPECT_EQ(LevelManager::ChooseLevel(world.database, &progress), nullptr);

    // The capture must exist before build(), which is where the message is logged.
    LogCapture log;
    LevelManager& manager = world.build();
    EXPECT_TRUE(log.contains("the game database lists no level to play")) << log.text();
    // With no level to play the manager still exists but has no start portal.
    EXPECT_FALSE(manager.sPortal);
}

TEST(LevelStatusTest, TheNextLevelLoadsTheGameSceneAndAfterTheLastLevelTheHomeScene) {
    LevelWorld world;
    Level second;
    second.index = 2;
    world.database.levels = {&world.level, &second};
    std::vector<std::string> loaded;
    // The scene callbacks only note their names. A requested load stays pending until
    // processPendingLoads(), so each request below is followed by that call.
    world.engine.registerScene("Level", [&](Scene&) { loaded.push_back("Level"); });
    world.engine.registerScene("Home", [&](Scene&) { loaded.push_back("Home"); });

    LevelManager::level = &world.level;
    LevelManager::LoadNextLevel();
    world.engine.processPendingLoads();
    EXPECT_EQ(LevelManager::level, &second);
    // The second level is the last one: the static level stays on it and the home scene is loaded
    // instead.
    LevelManager::LoadNextLevel();
    world.engine.processPendingLoads();
    EXPECT_EQ(LevelManager::level, &second);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Level", "Home"}));

    // A scene the game does not have is reported, not loaded.
    world.database.homeScene = "Nowhere";
    LogCapture log;
    // The level is still the last one, so this call asks for the home scene, whose name no longer
    // matches a registered scene.
    LevelManager::LoadNextLevel();
    world.engine.processPendingLoads();
    EXPECT_TRUE(log.contains("no scene named \"Nowhere\"")) << log.text();
    EXPECT_EQ(loaded.size(), 2u);
}

}  // namespace
}  // namespace gr
