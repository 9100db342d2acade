// Faithful replays: a script plays the same in a window as headless, and a
// session played in a window and recorded with --record replays headless to
// the same run. The window's input goes in through its own event path: SDL
// events pushed onto SDL's queue (the offscreen driver), read by the window,
// turned into input by SdlInput, as a player's keys, fingers and mouse are.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/Script.h"
#include "content/JsonDocument.h"

namespace gr {
namespace {

namespace fs = std::filesystem;

constexpr int WIDTH = 320;
constexpr int HEIGHT = 180;

class RecordReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("gr-replay-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Level 1 for a fixed number of frames, on a small screen (the window
    // draws every frame through Mesa's software renderer).
    static Options levelOne(bool headless, std::int64_t frames) {
        Options o;
        o.headless = headless;
        o.skipTutorial = true;
        o.level = 1;
        o.frames = frames;
        o.width = WIDTH;
        o.height = HEIGHT;
        o.contentDir = (fs::path(GR_BUILD_DIR) / "content").string();
        return o;
    }
    // Runs (on a fresh save unless the options name one) and returns the
    // report; `err` gets the run's messages.
    Json run(Options o, std::function<void(std::int64_t)> beforeFrame = {}, std::string* err = nullptr) {
        if (o.dataDir.empty()) o.dataDir = (dir / ("data-" + std::to_string(++runs_))).string();
        o.report = (dir / "report.json").string();
        fs::remove(o.report);
        std::ostringstream out;
        std::ostringstream errors;
        GameApp app(o, "", out, errors);
        if (beforeFrame) app.setBeforeFrame(std::move(beforeFrame));
        EXPECT_EQ(app.run(), 0) << errors.str();
        if (err != nullptr) *err = errors.str();
        std::ifstream in(o.report);
        return in ? Json::parse(in) : Json();
    }

    fs::path dir;
    int runs_ = 0;
};

// What a player does in the first 12 s of level 1, frame by frame, as SDL
// events: a finger and a mouse click skip the preview, the right key drives,
// a finger held on the game surface fires the rockets (sliding a little),
// and the mouse holds the drive button in the bottom-right corner.
std::map<std::int64_t, std::vector<SDL_Event>> playerInput() {
    std::map<std::int64_t, std::vector<SDL_Event>> at;
    const auto key = [&at](std::int64_t frame, SDL_Keycode sym, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        at[frame].push_back(e);
    };
    const auto finger = [&at](std::int64_t frame, Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 3;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.pressure = 1.0f;
        at[frame].push_back(e);
    };
    // At fractions of the window, in its points from the top-left.
    const auto mouse = [&at](std::int64_t frame, Uint32 type, float fx, float fy) {
        const int x = static_cast<int>(fx * WIDTH);
        const int y = static_cast<int>(fy * HEIGHT);
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        at[frame].push_back(e);
    };
    finger(30, SDL_FINGERDOWN, 0.5f, 0.5f);
    finger(32, SDL_FINGERUP, 0.5f, 0.5f);
    mouse(58, SDL_MOUSEMOTION, 0.45f, 0.4f);
    mouse(60, SDL_MOUSEBUTTONDOWN, 0.5f, 0.5f);
    mouse(61, SDL_MOUSEBUTTONUP, 0.5f, 0.5f);
    key(420, SDLK_RIGHT, true);
    finger(480, SDL_FINGERDOWN, 0.4f, 0.3f);
    finger(482, SDL_FINGERMOTION, 0.41f, 0.31f);
    finger(484, SDL_FINGERMOTION, 0.43f, 0.3f);
    finger(486, SDL_FINGERUP, 0.43f, 0.3f);
    key(560, SDLK_RIGHT, false);
    mouse(600, SDL_MOUSEMOTION, 0.92f, 0.88f);
    mouse(602, SDL_MOUSEBUTTONDOWN, 0.92f, 0.9f);
    mouse(640, SDL_MOUSEBUTTONUP, 0.92f, 0.9f);
    key(650, SDLK_ESCAPE, true);
    key(651, SDLK_ESCAPE, false);
    key(680, SDLK_ESCAPE, true);
    key(681, SDLK_ESCAPE, false);
    return at;
}

TEST(RecordOptionTest, ARecordingIsOfAPersonInAWindowAndRunsOnTheFixedClock) {
    const char* ok[] = {"gravity-rover", "--level", "2", "--record", "session.json"};
    const CommandLineResult r = parseCommandLine(5, ok);
    ASSERT_TRUE(r.options) << r.err;
    EXPECT_EQ(r.options->record, "session.json");
    for (const char* other : {"--headless", "--script"}) {
        SCOPED_TRACE(other);
        const char* bad[] = {"gravity-rover", "--record", "a.json", other, "b.json"};
        const CommandLineResult e = parseCommandLine(std::string(other) == "--headless" ? 4 : 5, bad);
        EXPECT_FALSE(e.options);
        EXPECT_EQ(e.exitCode, EXIT_USAGE);
    }

    struct Case {
        bool headless;
        const char* script;
        const char* record;
        bool onDisplay;
        bool fixed;
    };
    // Only a person playing on a display, unrecorded, plays on real time.
    const Case cases[] = {
        {false, "", "", true, false}, {false, "s.json", "", true, true}, {false, "", "r.json", true, true},
        {false, "", "", false, true}, {true, "", "", false, true},
    };
    for (const Case& c : cases) {
        Options o;
        o.headless = c.headless;
        o.script = c.script;
        o.record = c.record;
        EXPECT_EQ(GameApp::usesFixedClock(o, c.onDisplay), c.fixed)
            << c.script << " " << c.record << " " << c.onDisplay;
    }
}

TEST_F(RecordReplayTest, AScriptPlaysTheSameInAWindowAsHeadless) {
    const std::string script = (fs::path(GR_SOURCE_DIR) / "tests" / "scripts" / "level-01-win.json").string();
    // Up to the diamond and the end portal, closing the tutorial's hints on the way.
    Options headless = levelOne(true, 900);
    headless.script = script;
    headless.skipTutorial = false;
    Options windowed = levelOne(false, 900);
    windowed.script = script;
    windowed.skipTutorial = false;
    const Json a = run(headless);
    const Json b = run(windowed);
    ASSERT_TRUE(a.is_object() && b.is_object());
    EXPECT_EQ(a["counters"]["diamondsCollected"], 1) << a.dump(1);
    EXPECT_EQ(b["stateHash"], a["stateHash"]);
    EXPECT_EQ(b, a) << "the same frames, the same run";
}

TEST_F(RecordReplayTest, ASessionRecordedInAWindowReplaysHeadlessToTheSameRun) {
    constexpr std::int64_t FRAMES = 700;
    // The player has won level 1 before: a recording keeps that progress for its replay.
    Options before = levelOne(true, 980);
    before.script = (fs::path(GR_SOURCE_DIR) / "tests" / "scripts" / "level-01-win.json").string();
    before.dataDir = (dir / "player").string();
    const Json won = run(before);
    ASSERT_EQ(won["player"]["levelReached"], 2);

    const std::map<std::int64_t, std::vector<SDL_Event>> input = playerInput();
    Options played = levelOne(false, FRAMES);
    played.dataDir = before.dataDir;
    played.record = (dir / "session.json").string();
    std::string err;
    const Json live = run(
        played,
        [&input](std::int64_t frame) {
            const auto it = input.find(frame);
            if (it == input.end()) return;
            for (SDL_Event e : it->second) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        },
        &err);
    ASSERT_TRUE(live.is_object()) << err;
    EXPECT_NE(
        err.find("--seed 1 --width 320 --height 180 --frames 700 --data-dir REPLAY-DIR --script " + played.record),
        std::string::npos)
        << "the way to replay it is said: " << err;

    // Every kind of input is in the recording, in the script format.
    const Script recorded = Script::load(played.record);
    int keys = 0, fingers = 0, mice = 0;
    for (const ScriptEvent& e : recorded.events()) {
        keys += e.control || e.key ? 1 : 0;
        fingers += e.finger ? 1 : 0;
        mice += e.mouseButton || (e.action == ScriptAction::Move && !e.finger) ? 1 : 0;
    }
    EXPECT_EQ(keys, 6);
    EXPECT_EQ(fingers, 6);
    EXPECT_EQ(mice, 6);
    EXPECT_GT(live["counters"]["coins"].get<int>(), 0) << "the player drove along the coins: " << live.dump(1);

    Options replay = levelOne(true, FRAMES);
    replay.script = played.record;
    replay.dataDir = (dir / "replay").string();
    fs::copy(played.record + ".save", replay.dataDir, fs::copy_options::recursive);
    const Json replayed = run(replay);
    ASSERT_TRUE(replayed.is_object());
    EXPECT_EQ(replayed["stateHash"], live["stateHash"]);
    EXPECT_EQ(replayed["events"], live["events"]);
    EXPECT_EQ(replayed["counters"], live["counters"]);
    EXPECT_EQ(replayed["player"], live["player"]) << "replayed from the progress the session started with";

    const Json idle = run(levelOne(true, FRAMES));
    EXPECT_NE(idle["stateHash"], live["stateHash"]) << "the recorded input changed the run";
}

}  // namespace
}  // namespace gr
