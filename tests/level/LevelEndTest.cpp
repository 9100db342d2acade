// The end of a level run: the star rating, the player's progress, the
// bonuses of the run and what stops once the level has ended.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "bodies/Collectable.h"
#include "level/LevelFixture.h"
#include "level/VehicleLevelFixture.h"
#include "platform/engine/Time.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/PlayerData.h"
#include "vehicle/Rocket.h"
#include "vehicle/Rockets.h"
#include "vehicle/Vehicle.h"

namespace gr {
namespace {

using test::LevelWorld;

// A level world with a live player record, whose level is played in a scene
// of its own, so each run starts the level clock from zero.
struct EndWorld : LevelWorld {
    // Null until the first `startRun`; each load of the scene then points it at the manager of the
    // newest run.
    LevelManager* manager = nullptr;
    std::vector<std::pair<LevelEndedReason, std::int32_t>> rated;
    // Declared after `rated`, so the list the handler writes to is built before the subscription
    // and destroyed after it.
    Subscription onRated = LevelManager::OnLevelRated.subscribe(
        [this](LevelEndedReason reason, std::int32_t stars) { rated.emplace_back(reason, stars); });

    // The base constructor has already reset the class-wide state by the time this body runs, so
    // the player record has to be set here and not earlier. The scene callback captures `this` and
    // runs again on each load, which gives each run a manager of its own over the same `level`
    // record and player.
    EndWorld() {
        DataAndReferencesManager::playerData = std::make_shared<PlayerData>();
        engine.registerScene("Level", [this](Scene&) { manager = &build(); });
    }
    PlayerData& player() { return *DataAndReferencesManager::playerData; }

    // A new run of the level, `seconds` of game time long so far.
    void startRun(float seconds = 0.0f) {
        // `loadScene` only asks for the load; `processPendingLoads` carries it out. Without the
        // second call the ticks below would not run in the new level.
        engine.loadScene("Level", LoadSceneMode::Single);
        engine.processPendingLoads();
        runFor(seconds);
    }
    void runFor(float seconds) {
        // Ticks are counted at 60 a second, so 5 s is 300 ticks. Rounding keeps a product that
        // lands just under a whole number from losing a frame.
        const auto frames = static_cast<int>(std::lround(seconds * 60.0f));
        for (int i = 0; i < frames; ++i) engine.tick();
    }
};

// The stars are the sum of three independent checks, so each row fails one of them, or all, and
// the rest stay met. Each row gets its own world because a completed run stores its stars and
// moves the level's estimate, which would leak into the next row.
TEST(LevelEndTest, ACompletedRunEarnsAStarForFewHitsOneForMostCoinsAndOneForAQuickTime) {
    struct Case {
        const char* what;
        std::int32_t hits;
        std::int32_t coins;
        std::int32_t budget;
        float seconds;  // the level's estimate is 10 s
        std::int32_t stars;
    };
    // The rows sit on the edges: 3 hits still earn the star and 4 do not; 6 of 10 coins is 0.6 and
    // passes, while 5 of 10 is exactly 0.5 and fails. With 0 of 0 the quotient is NaN, and a
    // comparison with NaN is false, so the coin star is not given.
    const Case cases[] = {
        {"everything", 0, 6, 10, 5.0f, 3},
        {"hits at the threshold still count", 3, 6, 10, 5.0f, 3},
        {"one hit too many", 4, 6, 10, 5.0f, 2},
        {"exactly half the coins is not more than half", 0, 5, 10, 5.0f, 2},
        {"too slow", 0, 6, 10, 11.0f, 2},
        {"a level without coins: 0 / 0 is no number", 0, 0, 0, 5.0f, 2},
        {"nothing but the finish", 9, 1, 10, 12.0f, 0},
    };
    for (const Case& c : cases) {
        EndWorld world;
        world.startRun(c.seconds);
        // Written after the run has been played, so the rating reads these numbers and not what
        // the load and the ticks left in the class-wide counters.
        LevelManager::LevelPlayerHitCount = c.hits;
        LevelManager::LevelCoinsEarnedFromCollectables = c.coins;
        LevelManager::TotalLevelCoinsBudget = c.budget;
        LevelManager::TryInvokeOnLevelEnded(LevelEndedReason::LevelCompleted);
        // Stops the test here if nothing was rated, as the next line reads the first entry.
        ASSERT_EQ(world.rated.size(), 1u) << c.what;
        EXPECT_EQ(world.rated[0], std::make_pair(LevelEndedReason::LevelCompleted, c.stars)) << c.what;
        EXPECT_EQ(world.player().GetLevelStars(world.level), c.stars) << c.what;
    }
}

TEST(LevelEndTest, TheTimeStarNeedsStrictlyLessThanTheEstimate) {
    EndWorld world;
    world.startRun(4.0f);
    // The estimate becomes the very value the clock shows, and no tick follows before the end, so
    // the two times compared are equal. An equal time must not earn the star.
    world.level.estimatedCompletionTime = Time::timeSinceLevelLoad();
    LevelManager::TryInvokeOnLevelEnded(LevelEndedReason::LevelCompleted);
    ASSERT_EQ(world.rated.size(), 1u);
    EXPECT_EQ(world.rated[0].second, 1);  // the hits star only: no coins, no time
}

TEST(LevelEndTest, ALostRunIsRatedZeroAndLeavesTheStoredStarsReachedLevelAndEstimateAlone) {
    for (LevelEndedReason reason :
         {LevelEndedReason::PlayerDied, LevelEndedReason::PlayerEaten, LevelEndedReason::VehicleBroken,
          LevelEndedReason::OutOfGas, LevelEndedReason::Overturned, LevelEndedReason::MissionAborted}) {
        EndWorld world;
        // Stored before the change counter subscribes, so this write is not counted and the later
        // zero speaks for the lost run alone.
        world.player().TryUpdateLevelStars(world.level, 2);
        int changes = 0;
        Subscription counting = world.player().OnChanged.subscribe([&] { ++changes; });
        world.startRun(3.0f);
        LevelManager::TryInvokeOnLevelEnded(reason);
        // Comparing the whole list checks two things at once: the end was announced exactly once,
        // and with zero stars.
        EXPECT_EQ(world.rated, (std::vector<std::pair<LevelEndedReason, std::int32_t>>{{reason, 0}}))
            << to_string(reason);
        EXPECT_EQ(world.player().GetLevelStars(world.level), 2) << to_string(reason);
        EXPECT_EQ(world.player().LevelReached(), 1) << to_string(reason);
        EXPECT_EQ(changes, 0) << to_string(reason);
        // Compared exactly, without a tolerance, because a lost run must not write the estimate at
        // all.
        EXPECT_EQ(world.level.estimatedCompletionTime, 10.0f) << to_string(reason);
    }
}

// All three runs share one world, so the estimate written by one run is what the next is measured
// against: 30 s misses 10 and sets 40, 39 s beats 40 and sets 49, 50 s misses 49. A slower run
// therefore raises the estimate too.
TEST(LevelEndTest, ASecondCompletionIsTimedAgainstTheFirstTimePlusTenSeconds) {
    EndWorld world;
    world.startRun(30.0f);  // too slow for the authored 10 s
    LevelManager::TryInvokeOnLevelEnded(LevelEndedReason::LevelCompleted);
    // The tolerance of 0.05 s is three frames at 60 a second.
    EXPECT_NEAR(world.level.estimatedCompletionTime, 40.0f, 0.05f);

    world.startRun(39.0f);
    LevelManager::TryInvokeOnLevelEnded(LevelEndedReason::LevelCompleted);
    EXPECT_NEAR(world.level.estimatedCompletionTime, 49.0f, 0.05f);

    world.startRun(50.0f);
    LevelManager::TryInvokeOnLevelEnded(LevelEndedReason::LevelCompleted);

    // Hits always, coins never (the level has none), time only in the second run.
    ASSERT_EQ(world.rated.size(), 3u);
    EXPECT_EQ(world.rated[0].second, 1);
    EXPECT_EQ(world.rated[1].second, 2);
    EXPECT_EQ(world.rated[2].second, 1);
    // The best run's stars are kept.
    EXPECT_EQ(world.player().GetLevelStars(world.level), 2);
}

TEST(LevelEndTest, PausedTimeDoesNotCountForTheTimeStar) {
    EndWorld world;
    world.startRun(5.0f);
    LevelManager::PauseGame(true);
    // These ticks would bring the level clock to 25 s, past the 10 s estimate, if paused time
    // counted. The clock stays at 5 s instead, so the run earns the hits and the time star, and
    // the new estimate is 5 + 10 = 15 s.
    world.runFor(20.0f);
    LevelManager::PauseGame(false);
    LevelManager::TryInvokeOnLevelEnded(LevelEndedReason::LevelCompleted);
    ASSERT_EQ(world.rated.size(), 1u);
    EXPECT_EQ(world.rated[0].second, 2);
    EXPECT_NEAR(world.level.estimatedCompletionTime, 15.0f, 0.05f);
}

TEST(LevelEndTest, TheReachedLevelRisesOnlyWhenItIsBelowTheNextLevel) {
    struct Case {
        std::int32_t index;
        std::int32_t reachedBefore;
        std::int32_t reachedAfter;
    };
    // The next level is the index plus one. Level 1 lifts 1 to 2 but leaves 2 and 5 as they are;
    // level 4 lifts 2 straight to 5, without passing through the levels between.
    for (const Case c : {Case{1, 1, 2}, Case{1, 2, 2}, Case{1, 5, 5}, Case{4, 2, 5}}) {
        EndWorld world;
        world.level.index = c.index;
        // Set before the subscription below, so that this change is not among those announced.
        world.player().setLevelReached(c.reachedBefore);
        std::vector<std::int32_t> announced;
        Subscription watching =
            world.player().OnChanged.subscribe([&] { announced.push_back(world.player().LevelReached()); });
        world.startRun(1.0f);
        LevelManager::TryInvokeOnLevelEnded(LevelEndedReason::LevelCompleted);
        EXPECT_EQ(world.player().LevelReached(), c.reachedAfter) << c.index << " from " << c.reachedBefore;
        // The stars are stored once; the reached level is set once, only when it rises.
        const std::size_t expectedChanges = c.reachedAfter != c.reachedBefore ? 2u : 1u;
        EXPECT_EQ(announced.size(), expectedChanges) << c.index << " from " << c.reachedBefore;
    }
}

TEST(LevelEndTest, TwoLevelEndsAreHandledOnceAndStopThePickUps) {
    EndWorld world;
    world.startRun(1.0f);
    // Switched on first, so that finding it off afterwards can only be the work of the level's
    // end.
    Collectable::collect = true;
    LevelManager::TryInvokeOnLevelEnded(LevelEndedReason::LevelCompleted);
    // The second end gives a different reason, yet it is dropped: the list keeps one entry and the
    // reached level stays at what the completion made it.
    LevelManager::TryInvokeOnLevelEnded(LevelEndedReason::OutOfGas);
    EXPECT_EQ(world.rated.size(), 1u);
    EXPECT_EQ(world.player().LevelReached(), 2);
    EXPECT_TRUE(LevelManager::levelHasEnded);
    EXPECT_FALSE(Collectable::collect);
    // This flag is class-wide and `resetLevelState` does not touch it, so the test puts it back
    // for those that follow.
    Collectable::collect = true;
}

// A vehicle in play with rockets in slots 0 and 2, slot 1 empty, all firing.
struct VehicleInPlay {
    Vehicle* vehicle = GameObject::Create("Vehicle")->AddComponent<Vehicle>();
    // Holds the rockets without the empty slot, so `fitted[1]` is the rocket in slot 2.
    std::vector<Rocket*> fitted;
    // Two empty lists, one for each fitted rocket.
    std::vector<std::vector<bool>> fireEvents{2};
    Subscriptions listening;

    VehicleInPlay() {
        std::vector<Ref<Rocket>> slots;
        for (int i = 0; i < 2; ++i) {
            GameObject& mount = vehicle->gameObject().CreateChild("Rocket");
            auto* rocket = mount.AddComponent<Rocket>();
            rocket->fireSpriteRenderer = mount.CreateChild("Flame").AddComponent<SpriteRenderer>();
            // Lit before the subscription on the next line, so the lists record only what happens
            // to the rocket later. The handlers capture `this`, so the struct must stay where it
            // was built.
            rocket->Fire(true);
            listening += rocket->OnFire.subscribe([this, i](bool fire) { fireEvents[i].push_back(fire); });
            fitted.push_back(rocket);
            slots.emplace_back(rocket);
            // Adds the empty slot after the first rocket, which gives the order rocket, empty,
            // rocket.
            if (i == 0) slots.emplace_back();
        }
        vehicle->rockets = Rockets(std::move(slots));
        DataAndReferencesManager::player = vehicle;
    }
};

TEST(LevelEndTest, AnyEndPutsOutEveryFittedRocketAndStopsTheRocketsMeter) {
    for (LevelEndedReason reason : {LevelEndedReason::LevelCompleted, LevelEndedReason::OutOfGas}) {
        EndWorld world;
        world.startRun(1.0f);
        VehicleInPlay play;
        std::vector<bool> fireAll;
        Subscription meter = Rockets::OnFireAll.subscribe([&](bool fire) { fireAll.push_back(fire); });

        LevelManager::TryInvokeOnLevelEnded(reason);
        for (int i = 0; i < 2; ++i) {
            // A list with the single value false: the rocket was put out exactly once and never
            // lit again.
            EXPECT_EQ(play.fireEvents[i], std::vector<bool>{false}) << to_string(reason) << " rocket " << i;
            EXPECT_FALSE(play.fitted[i]->fireSpriteRenderer->gameObject().activeSelf()) << to_string(reason);
            EXPECT_FALSE(play.fitted[i]->enabled()) << to_string(reason);
        }
        // The meter hears one message for the whole set, not one for each rocket.
        EXPECT_EQ(fireAll, std::vector<bool>{false}) << to_string(reason);
    }
}

// A level with the player's vehicle in play and a HUD that shows its pop-up.
struct PlayWorld : test::VehicleLevel {
    LevelManager* manager = nullptr;
    Vehicle* vehicle = nullptr;
    Text* popUp = nullptr;

    // The pop-up is hooked to the HUD before the manager is built and the player is brought in.
    // `InitiatePlayer` can give null, so the tests that drive the vehicle check it first.
    PlayWorld() {
        GameObject& popUpObject = hud->gameObject().CreateChild("Pop-up");
        hud->popUpPointsRect = popUpObject.AddComponent<RectTransform>();
        popUp = popUpObject.AddComponent<Text>();
        hud->popUpPointsText = popUp;
        manager = &build();
        vehicle = manager->InitiatePlayer();
    }
    std::int32_t coins() const { return player->Coins(); }
};

TEST(LevelEndTest, AFlipPaysItsBonusAlwaysAndShowsItOnlyWithNoWheelOnTheGround) {
    for (const std::int32_t wheelsDown : {0, 1, 2}) {
        PlayWorld world;
        ASSERT_NE(world.vehicle, nullptr);
        world.world.database.coinsForFlip = 15;
        // Set by hand, with no tick before the flip, so the physics has no chance to count the
        // wheels again.
        world.vehicle->wheels.landedWheelsCount = wheelsDown;
        const std::int32_t before = world.coins();

        world.vehicle->OnFlip.invoke();
        EXPECT_EQ(LevelManager::LevelFlipsCount, 1) << wheelsDown;
        EXPECT_EQ(world.coins(), before + 15) << wheelsDown;
        // With a wheel down the text stays empty although the coins were paid, so pay and display
        // are separate steps.
        EXPECT_EQ(world.popUp->text, wheelsDown == 0 ? "FLIP\n+15" : "") << wheelsDown;
    }
}

TEST(LevelEndTest, TheUfoBonusShowsItsAmountAndPaysNothing) {
    PlayWorld world;
    world.world.database.coinsForDestroyedUfo = 120;
    const std::int32_t before = world.coins();
    world.manager->DisplayUfoDestroyedBonus();
    EXPECT_EQ(world.popUp->text, "UFO DESTROYED!\n+120");
    EXPECT_EQ(world.coins(), before);
}

TEST(LevelEndTest, TheEndOfARunInPlayStopsTheDrivingAndThePickUps) {
    PlayWorld world;
    ASSERT_NE(world.vehicle, nullptr);
    world.vehicle->rockets->FireRockets(true);
    Rocket* fitted = (*world.vehicle->rockets)[1];
    // Both checks make sure there is something to stop: a rocket or controller that was off from
    // the start would pass the later checks for nothing.
    ASSERT_TRUE(fitted->enabled());
    ASSERT_TRUE(world.controller->enabled());

    LevelManager::TryInvokeOnLevelEnded(LevelEndedReason::VehicleBroken);
    EXPECT_FALSE(world.controller->enabled());
    EXPECT_FALSE(fitted->enabled());
    EXPECT_FALSE(Collectable::collect);
    EXPECT_TRUE(LevelManager::levelHasEnded);
    Collectable::collect = true;
}

}  // namespace
}  // namespace gr
