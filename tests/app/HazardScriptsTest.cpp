// The hazards of the shipped levels, played headless through GameApp on a
// fresh save with the scripts in tests/scripts/: a jumper swallowing the
// vehicle, a UFO sucking it up, and a UFO crashed by ramming its dome, its
// bonus paid before the end screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/ScriptedRun.h"

namespace gr {
namespace {

namespace fs = std::filesystem;

TEST(HazardScriptsTest, ShippedLevelsSwallowTheVehicleOrPayForACrashedUfo) {
    const fs::path dir = fs::temp_directory_path() / ("gr-hazard-scripts-" + std::to_string(::getpid()));
    struct Case {
        int level;
        std::uint64_t seed;
        const char* script;
        const char* reason;
        int ufosDestroyed;
    };
    for (const Case c : {Case{17, 1, "level-17-jumper-swallows.json", "PlayerDied", 0},
                         Case{13, 1, "level-13-ufo-absorbs.json", "PlayerDied", 0},
                         Case{11, 6, "level-11-ufo-rammed.json", "LevelCompleted", 1}}) {
        SCOPED_TRACE(c.script);
        const Json report = test::runScriptedLevel(dir, c.level, c.script, c.seed);
        EXPECT_EQ(report.value("reason", ""), c.reason);
        EXPECT_EQ(report["counters"].value("ufosDestroyed", -1), c.ufosDestroyed);
        if (c.ufosDestroyed > 0) {
            // The crash's 100 on top of the coins picked up, before the level bonus.
            EXPECT_GE(report["player"].value("coins", 0), 100 + report["counters"].value("coins", 0));
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace gr
