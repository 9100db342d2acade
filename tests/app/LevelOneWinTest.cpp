// Level 1 played to the end by the scripted run in tests/scripts/, through
// GameApp as `gravity-rover --headless --level 1 --script FILE --report FILE
// --data-dir DIR` plays it: every diamond collected, the end portal reached,
// the level completed and rated, the end screen's level bonus paid, and the
// next level unlocked in the save.
//
// The script's timeline: two taps skip the preview; the game starts once the
// scene has faded in (about 4 s), the rover drops out of the start portal and
// lands on the planet at about 6 s (a drive button held while it falls turns
// it over onto its roof), so it drives right from 7 s, clockwise past the
// coins and the diamond into the end portal, which it enters at about 11 s.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "content/AssetCatalog.h"
#include "content/ContentLoader.h"
#include "content/JsonDocument.h"
#include "platform/ads/Advertising.h"
#include "platform/ads/SimulatedAdvertising.h"
#include "platform/save/SqliteSaveStore.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/PlayerData.h"
#include "progress/PlayerDataSaveType.h"

namespace gr {
namespace {

namespace fs = std::filesystem;

class LevelOneWinTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("gr-level-one-win-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path contentDir() const { return fs::path(GR_BUILD_DIR) / "content"; }
    fs::path dataDir() const { return dir / "data"; }

    // One scripted run on a fresh save; returns its report.
    Json playScript(const char* scriptFile = "level-01-win.json") {
        fs::remove_all(dataDir());
        fs::remove(dir / "report.json");
        Options o;
        o.headless = true;
        o.level = 1;
        o.contentDir = contentDir().string();
        o.dataDir = dataDir().string();
        o.script = (fs::path(GR_SOURCE_DIR) / "tests" / "scripts" / scriptFile).string();
        o.report = (dir / "report.json").string();
        std::ostringstream out;
        std::ostringstream err;
        const int exitCode = GameApp(o, "", out, err).run();
        EXPECT_EQ(exitCode, 0) << err.str();
        std::ifstream in(dir / "report.json");
        return in ? Json::parse(in) : Json();
    }

    // The player record as the next start of the game would read it.
    std::optional<PlayerData> savedPlayer() const {
        ContentLoadOptions options;
        options.assets = AssetCatalog::discover(contentDir());
        ContentLoadResult loaded = loadContentDirectory(contentDir(), options);
        EXPECT_TRUE(loaded.content) << loaded.problems.text();
        if (!loaded.content) return std::nullopt;
        std::vector<std::string> warnings;
        const SaveWarningSink sink = [&warnings](const std::string& m) { warnings.push_back(m); };
        SqliteSaveStore store(dataDir(), sink);
        registerProgressSaveTypes(store, std::shared_ptr<const Content>(std::move(loaded.content)), sink);
        std::optional<PlayerData> player = store.tryLoad<PlayerData>(DataAndReferencesManager::key);
        EXPECT_TRUE(warnings.empty()) << warnings.front();
        return player;
    }

    fs::path dir;
};

TEST_F(LevelOneWinTest, TheScriptCollectsEveryDiamondCompletesTheLevelAndUnlocksTheNext) {
    const Json first = playScript();
    ASSERT_TRUE(first.is_object()) << "no report written";
    EXPECT_EQ(first["ended"], true) << first.dump(1);
    EXPECT_EQ(first["reason"], "LevelCompleted") << first.dump(1);
    EXPECT_GE(first["stars"].get<int>(), 1) << first.dump(1);
    const Json& counters = first["counters"];
    EXPECT_GE(counters["diamondsTotal"].get<int>(), 1);
    EXPECT_EQ(counters["diamondsCollected"], counters["diamondsTotal"]) << first.dump(1);
    EXPECT_EQ(first["player"]["levelReached"], 2);
    // The run sounded: the pick-ups, the portal, the pause button's clicks and a track.
    const Json& started = first["audio"]["started"];
    for (const char* sound : {"Coin", "DiamondPickedUp", "PortalUnlocked", "PortalAbsorbing", "ButtonClick"}) {
        EXPECT_GE(started.value(sound, 0), 1) << sound << " in " << first["audio"].dump();
    }
    EXPECT_EQ(started.size(), 14u);
    EXPECT_FALSE(first["audio"]["tracks"].empty());

    const std::optional<PlayerData> saved = savedPlayer();
    ASSERT_TRUE(saved.has_value()) << "no readable player record in " << dataDir();
    EXPECT_EQ(saved->LevelReached(), 2) << "the win is kept in the save";
    // The run stops after the end screen has paid the level bonus, so the
    // report and the save hold what a player watching it gets.
    EXPECT_GT(first["player"]["coins"].get<int>(), counters["coins"].get<int>()) << "the level bonus is paid";
    EXPECT_EQ(first["player"]["coins"], saved->Coins()) << "the report says what the save holds";

    const Json second = playScript();
    EXPECT_EQ(second["stateHash"], first["stateHash"]);
    EXPECT_EQ(second, first) << "the same script on a fresh save plays the same run";
}

// The same win, and the end screen's offer to double the bonus taken (an
// advertisement network that always has one loaded): the run stops after
// the doubled bonus is paid, and the report and the save both hold it.
TEST_F(LevelOneWinTest, ATakenDoubleBonusOfferIsPaidBeforeTheRunStops) {
    const Json single = playScript();
    SimulatedAdvertising ads;
    Advertising::setCurrent(&ads);
    const Json doubled = playScript("level-01-double.json");
    Advertising::setCurrent(nullptr);
    ASSERT_TRUE(doubled.is_object()) << "no report written";
    EXPECT_EQ(ads.shown, 1) << doubled.dump(1);
    EXPECT_TRUE(doubled["skipped"].empty()) << doubled["skipped"].dump();
    EXPECT_GT(doubled["player"]["coins"].get<int>(), single["player"]["coins"].get<int>()) << doubled.dump(1);
    const std::optional<PlayerData> saved = savedPlayer();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(doubled["player"]["coins"], saved->Coins());
}

// The same win, then the end screen's next-level button: the run goes on
// into level 2 and stops when that level has ended by itself.
TEST_F(LevelOneWinTest, NextAfterTheWinPlaysLevelTwo) {
    const Json report = playScript("level-01-next.json");
    ASSERT_TRUE(report.is_object()) << "no report written";
    EXPECT_EQ(report["level"], 2) << report.dump(1);
    EXPECT_TRUE(report.value("skipped", Json::array()).empty()) << report.dump(1);
    int starts = 0;
    for (const Json& event : report["events"]) starts += event["name"] == "OnGameStart" ? 1 : 0;
    EXPECT_EQ(starts, 2) << "level 1, then level 2 started";
    EXPECT_EQ(report["ended"], true) << "level 2 played to its own end";
    EXPECT_EQ(report["player"]["levelReached"], 2);
}

}  // namespace
}  // namespace gr
