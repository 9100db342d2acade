// The simple human-like scripts in tests/scripts/ still win their levels:
// each is what a new player might do (hold a drive button, add a few rocket
// hops), played headless through GameApp on a fresh save. The level 1 script
// closes the tutorial's hints as a new player does; the later levels' plans
// skip them, as a player who reached those levels has seen the first ones.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/ScriptedRun.h"

namespace gr {
namespace {

namespace fs = std::filesystem;

TEST(LevelScriptsTest, EachHumanLikeScriptWinsItsLevel) {
    const fs::path dir = fs::temp_directory_path() / ("gr-level-scripts-" + std::to_string(::getpid()));
    struct Case {
        int level;
        const char* script;
    };
    for (const Case c :
         {Case{1, "level-01-win.json"}, Case{2, "level-02-hold-right.json"}, Case{3, "level-03-left-and-hops.json"},
          Case{4, "level-04-right-and-bursts.json"}, Case{5, "level-05-right-and-bursts.json"}}) {
        SCOPED_TRACE(c.script);
        const Json report = test::runScriptedLevel(dir, c.level, c.script, std::nullopt, c.level > 1);
        EXPECT_EQ(report.value("reason", ""), "LevelCompleted");
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace gr
