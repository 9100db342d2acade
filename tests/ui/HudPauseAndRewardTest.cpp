// The HUD's pause screen, its arrow, and rewards that come after the HUD has gone.
#include <gtest/gtest.h>

#include <functional>

#include "app/ScriptActions.h"
#include "bodies/Arrow.h"
#include "platform/ads/NoAdvertising.h"
#include "platform/input/KeyCode.h"
#include "ui/HudFixture.h"
#include "ui/PauseUI.h"

namespace gr::test {
namespace {

using HudPauseTest = HudFixture;

// The pause is driven twice, first through LevelManager::PauseGame and then with the Escape key,
// and both ways must have the same effect. The second pass starts from what the first leaves
// behind, so the resume in each round has to restore the running state fully.
TEST_F(HudPauseTest, TheLevelsPauseOpensThePauseScreenAndHidesTheArrowUntilResumed) {
    PauseUI& screen = *hud->levelPausedUI;
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Escape" : "the level's pause");
        auto toggle = [&](bool pause) {
            if (byKey) {
                // The key goes down and up with a frame after each, so every toggle is a fresh
                // press. The same key both pauses and resumes, which is why `pause` is not used on
                // this path.
                key(KeyCode::Escape, true);
                frame();
                key(KeyCode::Escape, false);
                frame();
            } else {
                LevelManager::PauseGame(pause);
                frame();
            }
        };
        toggle(true);
        EXPECT_EQ(LevelManager::status, GameStatus::Paused);
        EXPECT_TRUE(screen.gameObject().activeSelf());
        EXPECT_FALSE(hud->arrow->gameObject().activeSelf());
        // The fixture's frames are sixtieths of a second, so 15 frames are 0.25 s of real time.
        // The scale can only reach 1 here if the panel's animation ignores the time scale, which
        // is 0 during the pause.
        frame(15);
        EXPECT_FLOAT_EQ(screen.panel->transform().localScale().x, 1.0f) << "open although the game is paused";

        toggle(false);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        // Time runs again straight after the resume, but the screen stays active while it shrinks,
        // so its active flag is checked only after the closing has had its 0.25 s.
        frame(15);
        EXPECT_FALSE(screen.gameObject().activeSelf());
        EXPECT_TRUE(hud->arrow->gameObject().activeSelf());
    }
}

TEST_F(HudPauseTest, ThePauseScreensButtonsResumeOrGiveUpAndTheArrowStaysAwayAfterTheEnd) {
    LevelManager::PauseGame(true);
    // A button is wired in its first frame, so the screen needs one frame after opening before its
    // actions can be run.
    frame();
    ASSERT_TRUE(ScriptActions::has("resume")) << "the pause screen's resume button is live";
    ASSERT_TRUE(ScriptActions::run("resume"));
    frame(15);
    EXPECT_EQ(LevelManager::status, GameStatus::GameInProgress);
    EXPECT_FALSE(hud->levelPausedUI->gameObject().activeSelf());

    LevelManager::PauseGame(true);
    frame();
    // Giving up raises the level's end first and the resume event after it. Resuming normally
    // brings the arrow back, so the HUD has to keep it hidden when that late event arrives, and
    // the last check of this test holds it to that.
    ASSERT_TRUE(ScriptActions::run("giveup"));
    frame(15);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(hud->levelPausedUI->gameObject().activeSelf());
    EXPECT_TRUE(hud->endLevelUI->activeSelf());
    EXPECT_EQ(hud->levelEndedTitleText->text, "MISSION ABORTED");
    EXPECT_FALSE(hud->arrow->gameObject().activeSelf()) << "the end screen has no arrow";
}

// The event switches `follow` on at once, with no frame between, while the picture fades in over
// time: 70 frames are about 1.17 s, after which its alpha must be full.
TEST_F(HudPauseTest, TheArrowComesOnWhenTheLastDiamondIsIn) {
    Arrow& arrow = *hud->arrow;
    EXPECT_FALSE(arrow.follow);
    LevelManager::OnCollectedAllDiamonds.invoke();
    EXPECT_TRUE(arrow.follow);
    frame(70);
    EXPECT_FLOAT_EQ(arrow.image->color.a, 1.0f);
}

TEST_F(HudPauseTest, TheBadgesMarkWhatThePlayerCanBuyWheneverTheyComeOnScreen) {
    struct Case {
        int coins;
        int levelReached;
        bool vehicleOnSale;
    };
    const Database& db = database();
    // The third case has the same million coins as the first but only level 1, so coins alone must
    // not light the vehicle badge.
    for (const Case c : {Case{1'000'000, 3, true}, Case{0, 1, false}, Case{1'000'000, 1, false}}) {
        SCOPED_TRACE(std::to_string(c.coins) + " coins at level " + std::to_string(c.levelReached));
        player().setCoins(c.coins);
        player().setLevelReached(c.levelReached);
        // Checks the case against the database itself, so that a change in prices or level
        // requirements stops the test here instead of looking like a badge fault.
        ASSERT_EQ(db.CanBuyAnyVehicle(player()), c.vehicleOnSale);
        // The end screen is opened by a direct call on the HUD, so the level itself does not end
        // and the same HUD can serve all three cases.
        for (const auto& open :
             std::vector<std::function<void()>>{[] { LevelManager::PauseGame(true); },
                                                [this] { hud->EnableEndLevelUI(LevelEndedReason::OutOfGas); }}) {
            // Each vehicle badge is first set to the opposite of what is expected. Without this, a
            // badge still right from the previous opening would pass even if the screen never
            // refreshed it.
            for (const Ref<GameObject>& badge : hud->newVehicleAvailableIndicators) badge->SetActive(!c.vehicleOnSale);
            open();
            // An empty list would let the loop below pass without checking anything.
            ASSERT_FALSE(hud->newVehicleAvailableIndicators.empty());
            for (const Ref<GameObject>& badge : hud->newVehicleAvailableIndicators) {
                EXPECT_EQ(badge->activeSelf(), c.vehicleOnSale);
            }
            for (const Ref<GameObject>& badge : hud->newRocketAvailableIndicators) {
                EXPECT_EQ(badge->activeSelf(), db.CanBuyAnyBetterRocket(player()));
            }
            LevelManager::PauseGame(false);
        }
    }
}

// The network's advertisement plays until the test says how it went.
class HudRewardTest : public HudFixture {
protected:
    // The fixture's network pays on the spot; holding the showing leaves it open until the test
    // calls earnReward or closeAd.
    HudRewardTest() { ads.holdShowing = true; }
};

TEST_F(HudRewardTest, ARewardThatComesAfterTheHudHasGoneReachesNothing) {
    endLevel(LevelEndedReason::OutOfGas);
    runSequence();
    ASSERT_TRUE(ScriptActions::run("revive"));
    EXPECT_EQ(ads.shown, 1);
    EXPECT_EQ(Time::timeScale(), 0.0f) << "frozen while the advertisement plays";

    // Destruction is completed by the frame that follows, so the reward arrives when the HUD is
    // gone but the advertisement is still open. It must not raise a revive, yet the close must
    // still set the frozen time scale back to 1.
    Object::Destroy(hud->gameObject());
    frame();
    ads.earnReward();
    EXPECT_EQ(revived, 0);
    ads.closeAd();
    EXPECT_EQ(Time::timeScale(), 1.0f) << "closing lets the game go on";
}

TEST_F(HudRewardTest, AnAdvertisementClosedEarlyPaysNothingAndTheNextPaysOnce) {
    endLevel(LevelEndedReason::VehicleBroken);
    runSequence();
    ASSERT_TRUE(ScriptActions::run("revive"));
    ads.closeAd();  // closed early: no reward
    EXPECT_EQ(revived, 0);
    EXPECT_EQ(Time::timeScale(), 1.0f) << "closing lets the game go on";
    EXPECT_TRUE(ScriptActions::has("revive")) << "the offer stays";

    // Makes an advertisement available by hand for the second showing, so the test does not depend
    // on the network fetching another.
    ads.loaded = true;
    ASSERT_TRUE(ScriptActions::run("revive"));
    // If the first showing's handlers were still attached, this one call would already count two
    // revives.
    ads.earnReward();
    ads.earnReward();  // a network that reports twice
    EXPECT_EQ(revived, 1) << "the first showing's handlers went with it, and a reward pays once";
    ads.closeAd();
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace gr::test
