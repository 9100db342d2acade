// The script player in a small engine: a virtual clock of 1/60 s per frame,
// the player added before the input system, and a scene load that starts the
// script's clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Script.h"
#include "app/ScriptActions.h"
#include "app/ScriptPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/graphics/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Touch.h"
#include "platform/ui/KeyShortcut.h"

namespace gr {
namespace {

class ScriptPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::setSize(200, 100);
        engine.registerScene("s", [](Scene&) {});
    }
    void TearDown() override { Screen::setSize(Screen::DEFAULT_WIDTH, Screen::DEFAULT_HEIGHT); }

    ScriptPlayer& play(const std::string& json) {
        player = &engine.addSystem<ScriptPlayer>(Script::parse(json, "s.json"));
        input = &engine.addSystem<InputSystem>();
        return *player;
    }

    // Runs `frames` frames and notes, per frame, what the game could read:
    // "<frame> <control> down|up", the tap's position with it.
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine.tick();
            const auto frame = std::to_string(++frame_);
            for (KeyCode k : {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::Space, KeyCode::Escape}) {
                if (input->keyDown(k)) seen.push_back(frame + " " + to_string(k) + " down");
                if (input->keyUp(k)) seen.push_back(frame + " " + to_string(k) + " up");
            }
            for (const Touch& t : input->touches()) {
                if (t.phase == TouchPhase::Began) {
                    seen.push_back(frame + " finger down at " + std::to_string(int(t.position.x)) + "," +
                                   std::to_string(int(t.position.y)));
                }
                if (t.phase == TouchPhase::Ended) seen.push_back(frame + " finger up");
            }
        }
    }

    Engine engine;
    ScriptPlayer* player = nullptr;
    InputSystem* input = nullptr;
    std::vector<std::string> seen;
    int frame_ = 0;
};

TEST_F(ScriptPlayerTest, EntriesBecomeInputOnTheFrameTheirTimeIsReached) {
    play(R"({"events": [
        {"t": 0, "do": "tap"},
        {"t": 0.25, "do": "press", "control": "rockets"},
        {"t": 0.5, "do": "press", "control": "right"},
        {"t": 0.5, "do": "release", "control": "rockets"},
        {"t": 1.0, "do": "release", "control": "right"},
        {"t": 1.0, "do": "press", "control": "left"},
        {"t": 1.0, "do": "release", "control": "left"} ]})");
    run(3);  // no scene yet: the script's clock has not started
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(player->scriptTime());

    SceneManager::LoadScene("s");  // at the start of frame 4, whose time since then is 1/60 s
    run(70);
    const std::vector<std::string> expected = {
        "4 finger down at 100,50",  // t 0, at the screen's centre
        "5 finger up",              // a frame later
        "18 Space down",            // t 0.25 = 15 frames after the load
        "33 RightArrow down",       // t 0.5 = 30 frames
        "33 Space up",
        "63 LeftArrow down",  // t 1.0 = 60 frames; the quick press is seen down, then up
        "63 RightArrow up",
        "64 LeftArrow up",
    };
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(player->finished());
    EXPECT_EQ(player->played(), 7u);
    EXPECT_TRUE(player->skipped().empty());
}

TEST_F(ScriptPlayerTest, NamedActionsRunWhereRegisteredAndAreSkippedWhereNot) {
    play(R"({"events": [
        {"t": 0, "do": "revive"}, {"t": 0, "do": "double"}, {"t": 0.1, "do": "next"},
        {"t": 0.1, "do": "pause"}, {"t": 0.1, "do": "giveup"}, {"t": 0.2, "do": "revive"} ]})");
    std::vector<std::string> ran;
    auto oldRevive = ScriptActions::set("revive", [&] { ran.push_back("old revive"); });
    auto revive = std::make_unique<ScriptActions::Registration>(
        ScriptActions::set("revive", [&] { ran.push_back("revive at frame " + std::to_string(frame_ + 1)); }));
    auto next = ScriptActions::set("next", [&] {
        ran.push_back("next");
        revive.reset();  // the scene going away while its action runs
    });
    SceneManager::LoadScene("s");
    LogCapture log;
    run(15);

    const std::vector<std::string> expectedRuns = {"revive at frame 1", "next", "old revive"};
    EXPECT_EQ(ran, expectedRuns) << "the newest registration runs; dropping it gives the name back";
    // double has no taker; pause has no button and no level; giveup no level.
    ASSERT_EQ(player->skipped().size(), 3u);
    EXPECT_EQ(player->skipped()[0].index, 1u);
    EXPECT_EQ(player->skipped()[0].action, ScriptAction::Double);
    EXPECT_EQ(player->skipped()[1].action, ScriptAction::Pause);
    EXPECT_EQ(player->skipped()[2].action, ScriptAction::GiveUp);
    EXPECT_DOUBLE_EQ(player->skipped()[2].t, 0.1);
    EXPECT_EQ(log.count(LogLevel::Warning), 3);
    EXPECT_TRUE(log.contains("script: events[1] (double at 0.0 s) skipped")) << log.text();
    EXPECT_TRUE(player->finished());
    oldRevive.reset();
    EXPECT_FALSE(ScriptActions::has("revive"));
    EXPECT_FALSE(ScriptActions::run("revive"));
}

TEST_F(ScriptPlayerTest, PauseAndResumePressEscapeWhenAButtonTakesIt) {
    play(R"({"events": [{"t": 0, "do": "pause"}, {"t": 0.05, "do": "resume"}]})");
    engine.registerScene("with pause button", [](Scene&) {
        GameObject::Create("Pause Button")->AddComponent<KeyShortcut>()->keys = {"Escape"};
    });
    SceneManager::LoadScene("with pause button");
    run(6);
    const std::vector<std::string> expected = {"1 Escape down", "2 Escape up", "3 Escape down", "4 Escape up"};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(player->skipped().empty());
}

TEST_F(ScriptPlayerTest, ItIsUnfinishedUntilTheLastReleaseIsSent) {
    play(R"({"events": [{"t": 0.05, "do": "tap"}]})");
    SceneManager::LoadScene("s");
    run(3);
    EXPECT_FALSE(player->finished()) << "the tap's button is still down";
    run(1);
    EXPECT_TRUE(player->finished());
    EXPECT_EQ(seen.back(), "4 finger up");
}

}  // namespace
}  // namespace gr
