// Whole headless runs of the game scene through GameApp, as
// `gravity-rover --headless --level N --script FILE --report FILE` does them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/RunReport.h"
#include "content/JsonDocument.h"

namespace gr {
namespace {

namespace fs = std::filesystem;

// Sends the run a Ctrl-C `seconds` of wall time after the game has taken
// over Ctrl-C (a slow start, as under the sanitizers, must not meet the
// default handler, which would end the test itself), unless cancelled first.
class CtrlCAfter {
public:
    explicit CtrlCAfter(double seconds)
        : thread_([this, seconds] {
              while (!cancelled_ && !gameHandlesCtrlC()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
              const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
              while (!cancelled_ && std::chrono::steady_clock::now() < until) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
              if (!cancelled_) std::raise(SIGINT);
          }) {}
    ~CtrlCAfter() {
        cancelled_ = true;
        thread_.join();
    }

private:
    static bool gameHandlesCtrlC() {
        struct sigaction current {};
        return sigaction(SIGINT, nullptr, &current) == 0 && current.sa_handler != SIG_DFL;
    }

    std::atomic<bool> cancelled_{false};
    std::thread thread_;
};

struct AppRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class HeadlessRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("gr-headless-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));  // test runs of other checkouts may share the folder
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    Options levelRun(int level) const {
        Options o;
        o.headless = true;
        o.skipTutorial = true;
        o.level = level;
        o.contentDir = (fs::path(GR_BUILD_DIR) / "content").string();
        o.dataDir = (dir / "data").string();
        o.report = (dir / "report.json").string();
        return o;
    }
    std::string scriptFile(const std::string& json) const {
        const fs::path file = dir / "script.json";
        std::ofstream(file) << json;
        return file.string();
    }
    // A run that does not stop by itself within `watchdog` seconds is stopped
    // with a Ctrl-C, which still writes its report.
    AppRun run(const Options& options, double watchdog = 30.0) const {
        std::ostringstream out;
        std::ostringstream err;
        AppRun r;
        {
            const CtrlCAfter ctrlC(watchdog);
            r.exitCode = GameApp(options, "", out, err).run();
        }
        r.out = out.str();
        r.err = err.str();
        return r;
    }
    Json report() const {
        std::ifstream in(dir / "report.json");
        return in ? Json::parse(in) : Json();
    }

    fs::path dir;
};

// Skips the preview, drives a little, pauses and gives up before anything
// else can end the level.
constexpr const char* GIVE_UP = R"({"events": [
    {"t": 0.5, "do": "tap"}, {"t": 1.0, "do": "tap"},
    {"t": 1.2, "do": "press", "control": "right"},
    {"t": 1.6, "do": "release", "control": "right"},
    {"t": 2.0, "do": "pause"}, {"t": 2.5, "do": "giveup"} ]})";

TEST_F(HeadlessRunTest, ALevelGivenUpStopsByItselfAndReportsTheRunTheSameEveryTime) {
    Options options = levelRun(1);
    options.script = scriptFile(GIVE_UP);
    const AppRun first = run(options);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const Json a = report();
    ASSERT_TRUE(a.is_object()) << first.err;
    EXPECT_EQ(a["version"], 1);
    EXPECT_EQ(a["level"], 1);
    EXPECT_EQ(a["seed"], 1) << "headless runs have a fixed seed";
    EXPECT_EQ(a["status"], "GameOver");
    EXPECT_EQ(a["ended"], true);
    EXPECT_EQ(a["reason"], "MissionAborted");
    // The two taps skipped the preview, so the level was given up in play;
    // the run stops by itself once the end screen has played its sequence,
    // well before the wait for it runs out.
    EXPECT_EQ(a["stars"], 0);
    EXPECT_GT(a["unscaledTime"].get<double>(), 2.5) << a.dump(1);
    EXPECT_LT(a["unscaledTime"].get<double>(), 2.5 + RunReport::END_SCREEN_WAIT_LIMIT / 2) << a.dump(1);
    EXPECT_EQ(a["frames"].get<double>(), a["unscaledTime"].get<double>() * 60);
    bool started = false;
    bool ended = false;
    for (const Json& e : a["events"]) {
        if (e["name"] == "OnGameStart") {
            EXPECT_FALSE(ended) << "no vehicle starts behind the end screen";
            EXPECT_LT(e["t"].get<double>(), 1.2) << "the taps in the first second skip the preview";
            started = true;
        }
        if (e["name"] == "OnLevelEnded") {
            EXPECT_FALSE(ended) << "one end";
            ended = true;
            EXPECT_EQ(e["t"], 2.5);
            EXPECT_EQ(e["args"], Json::array({"MissionAborted"}));
        }
    }
    EXPECT_TRUE(started) << a["events"].dump(1);
    EXPECT_TRUE(ended) << a["events"].dump(1);
    EXPECT_GT(a["counters"]["diamondsTotal"].get<int>(), 0);
    EXPECT_TRUE(a["player"].contains("levelReached"));
    EXPECT_TRUE(a["skipped"].empty()) << a["skipped"].dump();

    fs::remove(dir / "report.json");
    fs::remove_all(dir / "data");
    ASSERT_EQ(run(options).exitCode, 0);
    const Json b = report();
    EXPECT_EQ(b["stateHash"], a["stateHash"]);
    EXPECT_EQ(b, a) << "the same content, script and seed give the same run";
}

TEST_F(HeadlessRunTest, ALevelGivenUpInItsPreviewStaysOverAndTheRunStops) {
    // The preview of level 1 ends in the game start at about 4.6 s.
    Options options = levelRun(1);
    options.script = scriptFile(R"({"events":[{"t":2,"do":"pause"},{"t":2.5,"do":"giveup"}]})");
    const AppRun stopped = run(options);
    ASSERT_EQ(stopped.exitCode, 0) << stopped.err;
    const Json a = report();
    EXPECT_EQ(a["reason"], "MissionAborted");
    // It stops once the end screen has shown the loss, well before the
    // preview's own end would have brought a vehicle in.
    EXPECT_LE(a["unscaledTime"].get<double>(), 8.0) << "stopped by itself: " << a.dump(1);

    // Run on well past the preview's end: no vehicle comes into the level that is over.
    options.seconds = 12;
    ASSERT_EQ(run(options).exitCode, 0);
    const Json b = report();
    EXPECT_EQ(b["status"], "GameOver");
    EXPECT_EQ(b["ended"], true);
    EXPECT_EQ(b["reason"], "MissionAborted");
    for (const Json& e : b["events"]) EXPECT_NE(e["name"], "OnGameStart") << b["events"].dump(1);

    // A resume with nothing paused is skipped; it does not pause the preview.
    options.script = scriptFile(R"({"events":[{"t":1,"do":"resume"}]})");
    options.seconds = 8;
    ASSERT_EQ(run(options).exitCode, 0);
    const Json c = report();
    EXPECT_EQ(c["status"], "GameInProgress") << c.dump(1);
    EXPECT_EQ(c["skipped"].size(), 1u) << c["skipped"].dump();
    std::vector<std::string> names;
    for (const Json& e : c["events"]) names.push_back(e["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"skipped", "OnGameStart"})) << c["events"].dump(1);
}

TEST_F(HeadlessRunTest, HoldingRightDrivesTheVehicleRoundThePlanet) {
    // Both runs give up at the same moment; only one of them drives first.
    constexpr const char* IDLE = R"({"events": [ {"t": 11.0, "do": "giveup"} ]})";
    constexpr const char* DRIVE = R"({"events": [
        {"t": 6.0, "do": "press", "control": "right"},
        {"t": 11.0, "do": "release", "control": "right"}, {"t": 11.0, "do": "giveup"} ]})";
    Options idle = levelRun(1);
    idle.script = scriptFile(IDLE);
    ASSERT_EQ(run(idle).exitCode, 0);
    const Json still = report();
    Options drive = levelRun(1);
    drive.script = scriptFile(DRIVE);
    ASSERT_EQ(run(drive).exitCode, 0);
    const Json driven = report();

    ASSERT_TRUE(still.is_object() && driven.is_object());
    // Standing still, the coin sensor only draws in the coin beside the landing spot.
    EXPECT_LE(still["counters"]["coins"].get<int>(), 1);
    EXPECT_GT(driven["counters"]["coins"].get<int>(), still["counters"]["coins"].get<int>())
        << "the coins lie along the surface to the right: " << driven.dump(1);
    EXPECT_NE(driven["stateHash"], still["stateHash"]);
}

TEST_F(HeadlessRunTest, ALevelPlayedOutStopsByItselfOnceItEndsAndIsRated) {
    // The gas meter on the HUD is what ends a run nobody drives.
    const AppRun r = run(levelRun(1), 60.0);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Json j = report();
    EXPECT_EQ(j["ended"], true) << "stopped by the watchdog, not by itself: " << j.dump(1);
    EXPECT_TRUE(j.contains("reason"));
    EXPECT_TRUE(j.contains("stars"));
}

TEST_F(HeadlessRunTest, CtrlCStopsTheRunAndTheReportIsStillWritten) {
    Options options = levelRun(2);
    options.frames = 1'000'000'000;  // only the Ctrl-C ends this run
    const AppRun r = run(options, 0.3);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const Json j = report();
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j["level"], 2);
    EXPECT_GT(j["frames"].get<std::int64_t>(), 0);
    EXPECT_LT(j["frames"].get<std::int64_t>(), *options.frames);
    EXPECT_FALSE(j.contains("skipped")) << "no script, no skipped list";
}

TEST_F(HeadlessRunTest, ABadScriptOrReportPlaceStopsTheRunBeforeItStarts) {
    struct Case {
        const char* what;
        std::string script;
        std::string report;
        std::string message;
        int level = 1;
    };
    const std::string script = (dir / "script.json").string();
    const std::vector<Case> cases = {
        {"bad entry", R"({"events": [{"t": 1, "do": "press", "control": "up"}]})", "",
         "gravity-rover: " + script + R"(: events[0].control: unknown control "up" (left, right, rockets))" + "\n"},
        {"not JSON", "{\"events\": [", "", "gravity-rover: " + script + ": syntax error at line 1, column 13"},
        {"report folder missing", "", (dir / "none" / "r.json").string(),
         "gravity-rover: --report " + (dir / "none" / "r.json").string() + ": there is no folder " +
             (dir / "none").string() + "\n"},
        {"report is a folder", "", dir.string(),
         "gravity-rover: --report " + dir.string() + ": that is a folder; name a file for the report\n"},
        {"level 0", "", "", "gravity-rover: --level: 0 is not a level; levels are 1 to ", 0},
        {"level past the last", "", "", "gravity-rover: --level: 1000 is not a level; levels are 1 to ", 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Options options = levelRun(c.level);
        if (!c.script.empty()) options.script = scriptFile(c.script);
        if (!c.report.empty()) options.report = c.report;
        const AppRun r = run(options);
        EXPECT_EQ(r.exitCode, EXIT_USAGE);
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_FALSE(fs::exists(dir / "data")) << "nothing ran, nothing was saved";
    }
    Options missing = levelRun(1);
    missing.script = (dir / "nowhere.json").string();
    const AppRun r = run(missing);
    EXPECT_EQ(r.exitCode, EXIT_USAGE);
    EXPECT_EQ(r.err, "gravity-rover: " + missing.script + ": cannot read the script file\n");
}

TEST_F(HeadlessRunTest, TheGameSceneRunsHeadlessWithoutPicturesOrFonts) {
    // Only the pictures' description (their sizes shape the level) and the
    // shader texts; no picture file, no font, no window, no GL device.
    const fs::path built = fs::path(GR_BUILD_DIR) / "content";
    const fs::path content = dir / "content";
    fs::create_directories(content / "art");
    for (const auto& entry : fs::directory_iterator(built)) {
        const std::string name = entry.path().filename().string();
        if (name != "art" && name != "fonts") fs::create_symlink(entry.path(), content / name);
    }
    fs::create_symlink(built / "art" / "sprites.json", content / "art" / "sprites.json");
    Options options = levelRun(3);
    options.contentDir = content.string();
    options.frames = 240;  // the preview and the start of play
    const AppRun r = run(options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(report()["frames"], 240);
}

}  // namespace
}  // namespace gr
