// The level's pause, resume and give-up buttons, and the pause screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ScriptActions.h"
#include "level/LevelManager.h"
#include "platform/engine/Time.h"
#include "ui/PauseButton.h"
#include "ui/PauseUI.h"
#include "ui/ScreenFixture.h"

namespace gr::test {
namespace {

using Log = std::vector<std::string>;

// A level in play, with the three buttons on the screen and a log of the
// level's pause and end events.
class PauseTest : public ScreenFixture {
protected:
    PauseTest() {
        LevelManager::status = GameStatus::GameInProgress;
        subs +=
            LevelManager::OnGamePaused.subscribe([this](bool paused) { log.push_back(paused ? "paused" : "resumed"); });
        // Both events write to one log, so a test can check the order between them and not just
        // how often each came.
        subs += LevelManager::OnLevelEnded.subscribe(
            [this](LevelEndedReason reason) { log.push_back(std::string("ended ") + to_string(reason)); });
        makeButton("Pause", PAUSE)->gameObject().AddComponent<PauseButton>();
        makeButton("Resume", RESUME)->gameObject().AddComponent<ResumeButton>();
        makeButton("Give Up", GIVE_UP)->gameObject().AddComponent<GiveUpButton>();
        frame();  // their first frame wires them
    }

    // The same points place the buttons and receive the taps, so moving a button here moves its
    // tap with it.
    static constexpr Vector2 PAUSE{1800, 1000};
    static constexpr Vector2 RESUME{960, 600};
    static constexpr Vector2 GIVE_UP{960, 400};

    Log log;
    Subscriptions subs;
};

TEST_F(PauseTest, TheButtonsPauseResumeAndGiveUpWhetherTappedOrPressedByAScript) {
    struct Case {
        bool byScript;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.byScript ? "pressed by a script" : "tapped");
        // The previous pass gave up, which left the level ended and its status at GameOver. Both
        // are put back, and the log emptied, so that the second pass starts as the first did.
        LevelManager::levelHasEnded = false;
        LevelManager::status = GameStatus::GameInProgress;
        log.clear();
        auto press = [&](const char* action, Vector2 at) {
            if (c.byScript) {
                // A true result says only that a live button answers to the action, not that the
                // press did anything; the state checks after each press show that.
                EXPECT_TRUE(ScriptActions::run(action)) << action;
                frame();
            } else {
                tap(at);
            }
        };

        press("pause", PAUSE);
        EXPECT_EQ(Time::timeScale(), 0.0f);
        EXPECT_EQ(LevelManager::status, GameStatus::Paused);
        press("resume", RESUME);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_EQ(LevelManager::status, GameStatus::GameInProgress);

        press("pause", PAUSE);
        press("giveup", GIVE_UP);
        EXPECT_EQ(Time::timeScale(), 1.0f) << "giving up lets time run again";
        EXPECT_EQ(LevelManager::status, GameStatus::GameOver);
        // "resumed" comes after "ended MissionAborted", so whoever listens for the resume must
        // expect it when the level is already over.
        EXPECT_EQ(log, (Log{"paused", "resumed", "paused", "ended MissionAborted", "resumed"}));
    }
}

TEST_F(PauseTest, AScriptCanPressOnlyTheButtonsThatAreLive) {
    PauseButton* pause = FindObjectOfType<PauseButton>();
    ASSERT_NE(pause, nullptr);
    // Deactivating the object withdraws its action at once and activating it restores the action,
    // with no frame needed in between.
    pause->gameObject().SetActive(false);
    EXPECT_FALSE(ScriptActions::has("pause"));
    pause->gameObject().SetActive(true);
    EXPECT_TRUE(ScriptActions::has("pause"));
    // Unlike an inactive button, one that is not interactable keeps its action: run still returns
    // true, but no pause event reaches the log.
    pause->button->setInteractable(false);
    EXPECT_TRUE(ScriptActions::run("pause"));
    EXPECT_EQ(log, Log{}) << "a button that is not interactable ignores the script as it ignores a finger";
}

TEST_F(PauseTest, TappingThePauseScreenResumesTheLevelAndThePauseEventClosesIt) {
    PauseUI& screen = PauseUI::Create(canvas->transform());
    // What the HUD does with the level's pause event.
    subs += LevelManager::OnGamePaused.subscribe([&screen](bool paused) { screen.Enable(paused); });
    Transform& panel = screen.panel->transform();

    // The event is delivered inside this call, so the screen is already active before any frame
    // has run.
    LevelManager::PauseGame(true);
    EXPECT_TRUE(screen.gameObject().activeSelf());
    // Six frames are 0.1 s, in the middle of the opening; the wide bounds leave the easing curve
    // free. Seven more make 13 frames, about 0.217 s, when the panel must be at full size.
    frame(6);
    EXPECT_GT(panel.localScale().x, 0.1f);
    EXPECT_LT(panel.localScale().x, 0.95f) << "opening, although the game is paused";
    frame(7);
    EXPECT_FLOAT_EQ(panel.localScale().x, 1.0f);

    tap({100, 100});  // on the dimmed screen, away from the panel's buttons
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(LevelManager::status, GameStatus::GameInProgress);
    // The tap restores time at once, but the screen and its panel are switched off only when the
    // closing animation is over, again within 13 frames.
    frame(13);
    EXPECT_FALSE(screen.gameObject().activeSelf());
    EXPECT_FALSE(screen.panel->activeSelf());
    // Exactly one "resumed" is allowed, so the tap must not resume a second time while the screen
    // is closing.
    EXPECT_EQ(log, (Log{"paused", "resumed"}));
}

}  // namespace
}  // namespace gr::test
