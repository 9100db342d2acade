// Whole-game runs with enemy ships, headless through GameApp on a fresh save:
// the run report's enemy lines show ships that fly, pass diamonds, and fire at
// a vehicle in sight, and a simple driving script on level 10 gets shot.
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

Json playHeadless(int level, double seconds, const std::string& script) {
    const fs::path dir = fs::temp_directory_path() / ("gr-enemy-run-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Options o;
    o.headless = true;
    o.skipTutorial = true;  // about the ships: no hint card holds the game
    o.level = level;
    o.seconds = seconds;
    o.skipTutorial = true;  // these runs are about the ships, not the hints
    o.contentDir = (fs::path(GR_BUILD_DIR) / "content").string();
    o.dataDir = (dir / "data").string();
    if (!script.empty()) o.script = (fs::path(GR_SOURCE_DIR) / "tests" / "scripts" / script).string();
    o.report = (dir / "report.json").string();
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(GameApp(o, "", out, err).run(), 0) << err.str();
    std::ifstream in(dir / "report.json");
    Json report = Json::parse(in);
    fs::remove_all(dir);
    return report;
}

struct Totals {
    double path = 0;
    int diamonds = 0;
    int shots = 0;
    int hits = 0;
};

Totals totals(const Json& report) {
    Totals t;
    for (const Json& ship : report.at("enemies")) {
        t.path += ship.at("pathLength").get<double>();
        t.diamonds += ship.at("diamondsPassed").get<int>();
        t.shots += ship.at("shots").get<int>();
        t.hits += ship.at("hitsOnPlayer").get<int>();
        EXPECT_GE(ship.at("collisions").get<int>(), 0);
    }
    return t;
}

TEST(EnemyRunTest, OnLevelEightTheShipFliesPassesDiamondsAndFiresAtTheParkedVehicle) {
    const Json report = playHeadless(8, 60.0, "");
    ASSERT_TRUE(report.contains("enemies")) << report.dump(2);
    ASSERT_EQ(report.at("enemies").size(), 1u);
    const Totals t = totals(report);
    EXPECT_GT(t.path, 20.0);
    EXPECT_GE(t.diamonds, 1);
    EXPECT_GT(t.shots, 0);
    EXPECT_GT(t.hits, 0);
    EXPECT_GE(report.at("counters").at("hits").get<int>(), t.hits);
}

TEST(EnemyRunTest, DrivingOnLevelTenGetsTheVehicleShot) {
    const Json report = playHeadless(10, 40.0, "level-10-right-and-bursts.json");
    ASSERT_TRUE(report.contains("enemies")) << report.dump(2);
    ASSERT_EQ(report.at("enemies").size(), 2u);
    const Totals t = totals(report);
    EXPECT_GT(t.shots, 0);
    EXPECT_GT(t.hits, 0);
    EXPECT_GE(report.at("counters").at("hits").get<int>(), t.hits);
}

}  // namespace
}  // namespace gr
