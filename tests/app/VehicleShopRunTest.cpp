// A menu run through GameApp, as `gravity-rover --headless --scene Home
// --level 1 --script tests/scripts/home-buy-buggy-play.json --report FILE
// --data-dir DIR` plays it, on a save holding 100,000 coins at level 4
// (where the second vehicle, the buggy, goes on sale): the script opens the
// vehicle shop from Home, browses to the buggy, buys it, equips the rover
// and then the buggy again, goes back home, presses play and gives up level
// 1 once it has started. The report shows the buggy owned and equipped, the
// coins down by its price, and the run stopping by itself in the level.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "content/Content.h"
#include "content/JsonDocument.h"
#include "level/Database.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/ProgressStartup.h"
#include "vehicle/VehicleProperties.h"

namespace gr {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t SEEDED_COINS = 100000;

class VehicleShopRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("gr-vehicle-shop-run-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path contentDir() const { return fs::path(GR_BUILD_DIR) / "content"; }
    fs::path dataDir() const { return dir / "data"; }

    // A player who has reached level 4 with 100,000 coins, saved through the
    // game's own store; returns the price of the database's second vehicle.
    std::int32_t seedSave() {
        std::ostringstream err;
        EXPECT_EQ(loadProgressAtStartup(contentDir(), dataDir().string(), err), 0) << err.str();
        DataAndReferencesManager::EnsureVehicleWithRockets();
        DataAndReferencesManager::playerData->setLevelReached(4);
        DataAndReferencesManager::AddCoins(SEEDED_COINS);
        const std::int32_t price = DataAndReferencesManager::database->vehicles.at(1)->price;
        DataAndReferencesManager::unload();
        return price;
    }

    Json run(const char* scriptFile) {
        Options o;
        o.headless = true;
        o.scene = "Home";
        o.level = 1;
        o.contentDir = contentDir().string();
        o.dataDir = dataDir().string();
        o.script = (fs::path(GR_SOURCE_DIR) / "tests" / "scripts" / scriptFile).string();
        o.report = (dir / "report.json").string();
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(GameApp(o, "", out, err).run(), 0) << err.str();
        std::ifstream in(dir / "report.json");
        return in ? Json::parse(in) : Json();
    }

    fs::path dir;
};

TEST_F(VehicleShopRunTest, HomeToTheShopBuysAndEquipsTheBuggyAndPlaysLevelOneWithIt) {
    const std::int32_t price = seedSave();
    const Json report = run("home-buy-buggy-play.json");
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report.value("skipped", Json::array()), Json::array()) << "every click found its button";
    EXPECT_EQ(report["scene"], "Level");
    EXPECT_EQ(report["level"], 1);
    EXPECT_EQ(report["reason"], "MissionAborted") << "the run stopped by itself once the level had ended";
    const Json& player = report["player"];
    EXPECT_EQ(player["ownedVehicles"], Json::parse(R"(["rover", "buggy"])"));
    EXPECT_EQ(player["equippedVehicle"], "buggy");
    // The price came off the balance; the level's coins (the sensor draws in
    // the one beside the landing spot) went on it.
    EXPECT_EQ(player["coins"], SEEDED_COINS - price + report["counters"]["coins"].get<std::int32_t>());
    EXPECT_FALSE(player["rockets"].empty()) << "the level fitted the new vehicle with rockets";
}

}  // namespace
}  // namespace gr
