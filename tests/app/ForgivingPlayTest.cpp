// What a new player does in the first levels must not end a run unfairly.
// Each case plays a short human-like script headless through GameApp on a
// fresh save and reads the report:
//   - holding right and tapping the rockets (0.05 to 0.35 s) never kills the
//     driver on levels 1, 2 and 4 (the hop used to spin the rover onto its
//     roof, where the driver's head touched the planet);
//   - holding right from the moment the rover drops out of the start portal
//     wins levels 1 and 2 (it used to stand the rover on its nose until the
//     gas ran out);
//   - flying straight up into the bounding belt leaves the driver alive and
//     the rover falls back to its planet (the belt used to kill the driver).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "content/JsonDocument.h"

namespace gr {
namespace {

namespace fs = std::filesystem;

class ForgivingPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("gr-forgiving-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Plays `events` (the JSON list of a script) on `level` for at most
    // `seconds`; returns the report.
    Json play(int level, const std::string& events, double seconds) {
        fs::remove_all(dir / "data");
        {
            std::ofstream script(dir / "script.json");
            script << "{ \"events\": [" << events << "] }";
        }
        Options o;
        o.headless = true;
        o.skipTutorial = true;
        o.level = level;
        o.seconds = seconds;
        o.contentDir = (fs::path(GR_BUILD_DIR) / "content").string();
        o.dataDir = (dir / "data").string();
        o.script = (dir / "script.json").string();
        o.report = (dir / "report.json").string();
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(GameApp(o, "", out, err).run(), 0) << err.str();
        std::ifstream in(dir / "report.json");
        return in ? Json::parse(in) : Json();
    }

    static std::string entry(double t, const char* what, const char* control = nullptr) {
        std::string e = "{\"t\": " + std::to_string(t) + ", \"do\": \"" + what + "\"";
        if (control != nullptr) e += std::string(", \"control\": \"") + control + "\"";
        return e + "}";
    }
    // Two taps skip the preview; play starts at about 4.2 s.
    static std::string skipPreview() { return entry(0.5, "tap") + ", " + entry(1.0, "tap"); }

    fs::path dir;
};

TEST_F(ForgivingPlayTest, ShortRocketTapsWhileHoldingRightNeverKillTheDriver) {
    for (const int level : {1, 2, 4}) {
        for (const double tap : {0.05, 0.1, 0.35}) {
            for (const double at : {6.0, 8.0, 9.0}) {
                SCOPED_TRACE("level " + std::to_string(level) + ", a " + std::to_string(tap) + " s tap at " +
                             std::to_string(at) + " s");
                const Json report =
                    play(level,
                         skipPreview() + ", " + entry(5.0, "press", "right") + ", " + entry(at, "press", "rockets") +
                             ", " + entry(at + tap, "release", "rockets"),
                         at + 8.0);
                EXPECT_NE(report.value("reason", ""), "PlayerDied");
            }
        }
    }
}

TEST_F(ForgivingPlayTest, HoldingRightDuringTheDropFromTheStartPortalStillWinsTheFirstLevels) {
    for (const int level : {1, 2}) {
        for (const double at : {4.2, 4.5, 4.8, 5.1}) {
            SCOPED_TRACE("level " + std::to_string(level) + ", right from " + std::to_string(at) + " s");
            const Json report = play(level, skipPreview() + ", " + entry(at, "press", "right"), 45.0);
            EXPECT_EQ(report.value("reason", ""), "LevelCompleted");
        }
    }
}

TEST_F(ForgivingPlayTest, TheBeltTurnsTheRoverBackWithoutHurtingTheDriver) {
    // Four seconds of rockets straight up reach the belt; the rover falls
    // back to its planet and, driving right, still wins the level.
    const Json report = play(1,
                             skipPreview() + ", " + entry(5.0, "press", "rockets") + ", " +
                                 entry(9.0, "release", "rockets") + ", " + entry(14.0, "press", "right"),
                             45.0);
    EXPECT_EQ(report.value("reason", ""), "LevelCompleted") << report.dump();
}

}  // namespace
}  // namespace gr
