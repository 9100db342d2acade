// Whole-game runs with enemy ships, headless through GameApp on a fresh save:
// the run report's enemy lines show ships that fly and fire at a vehicle in
// sight (on the trained policy, and on the steering controller, which flies
// through the diamonds too), and a driving script on level 10 gets shot.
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

fs::path shippedContent() { return fs::path(GR_BUILD_DIR) / "content"; }

// The shipped content without its policies, in `dir`: the ships fly on the
// steering controller there.
fs::path contentWithoutPolicies(const fs::path& dir) {
    const fs::path root = dir / "content";
    fs::create_directories(root / "policies");
    for (const fs::directory_entry& entry : fs::directory_iterator(shippedContent())) {
        if (entry.path().filename() != "policies") fs::create_symlink(entry.path(), root / entry.path().filename());
    }
    return root;
}

fs::path runFolder() { return fs::temp_directory_path() / ("gr-enemy-run-" + std::to_string(::getpid())); }

Json playHeadless(int level, double seconds, const std::string& script, const fs::path& content = shippedContent()) {
    const fs::path dir = runFolder() / "run";
    fs::remove_all(dir);
    fs::create_directories(dir);
    Options o;
    o.headless = true;
    o.skipTutorial = true;  // about the ships: no hint card holds the game
    o.level = level;
    o.seconds = seconds;
    o.skipTutorial = true;  // these runs are about the ships, not the hints
    o.contentDir = content.string();
    o.dataDir = (dir / "data").string();
    if (!script.empty()) o.script = (fs::path(GR_SOURCE_DIR) / "tests" / "scripts" / script).string();
    o.report = (dir / "report.json").string();
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(GameApp(o, "", out, err).run(), 0) << err.str();
    std::ifstream in(dir / "report.json");
    Json report = Json::parse(in);
    fs::remove_all(runFolder());  // the run and any content made for it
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

// The trained policy flies round the diamonds that sit on the planets and
// seldom right through one (it learnt on the arena's wider diamonds); the
// steering controller flies through them.
struct LevelEightFlyer {
    const char* name;
    bool policy;
    int diamondsAtLeast;
};

class LevelEightRun : public ::testing::TestWithParam<LevelEightFlyer> {};

TEST_P(LevelEightRun, TheShipFliesAndFiresAtTheParkedVehicle) {
    const LevelEightFlyer& flyer = GetParam();
    const fs::path content = flyer.policy ? shippedContent() : contentWithoutPolicies(runFolder());
    const Json report = playHeadless(8, 120.0, "", content);
    ASSERT_TRUE(report.contains("enemies")) << report.dump(2);
    ASSERT_EQ(report.at("enemies").size(), 1u);
    const Totals t = totals(report);
    EXPECT_GT(t.path, 20.0);
    EXPECT_GE(t.diamonds, flyer.diamondsAtLeast);
    EXPECT_GT(t.shots, 0);
    EXPECT_GT(t.hits, 0);
    EXPECT_GE(report.at("counters").at("hits").get<int>(), t.hits);
}

INSTANTIATE_TEST_SUITE_P(Flyers, LevelEightRun,
                         ::testing::Values(LevelEightFlyer{"TrainedPolicy", true, 0},
                                           LevelEightFlyer{"SteeringController", false, 1}),
                         [](const ::testing::TestParamInfo<LevelEightFlyer>& info) { return info.param.name; });

TEST(EnemyRunTest, DrivingOnLevelTenGetsTheVehicleShot) {
    const Json report = playHeadless(10, 40.0, "level-10-under-fire.json");
    ASSERT_TRUE(report.contains("enemies")) << report.dump(2);
    ASSERT_EQ(report.at("enemies").size(), 2u);
    const Totals t = totals(report);
    EXPECT_GT(t.shots, 0);
    EXPECT_GT(t.hits, 0);
    EXPECT_GE(report.at("counters").at("hits").get<int>(), t.hits);
}

}  // namespace
}  // namespace gr
