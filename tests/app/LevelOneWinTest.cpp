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
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "content/AssetCatalog.h"
#include "content/ContentLoader.h"
#include "content/JsonDocument.h"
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
    Json playScript(const char* scriptFile = "level-01-win.json", const char* ads = "house",
                    std::optional<double> seconds = std::nullopt) {
        fs::remove_all(dataDir());
        fs::remove(dir / "report.json");
        Options o;
        o.headless = true;
        o.level = 1;
        o.contentDir = contentDir().string();
        o.dataDir = dataDir().string();
        o.script = (fs::path(GR_SOURCE_DIR) / "tests" / "scripts" / scriptFile).string();
        o.report = (dir / "report.json").string();
        o.ads = ads;
        o.seconds = seconds;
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

// The same win, and the end screen's offer to double the bonus taken: the
// house advertisement's card counts down with the game frozen, the bonus
// is paid a second time, and the run stops after that, with the report and
// the save both holding it. With --ads none there is no advertisement, so
// nothing takes the script's "double" and the bonus is paid once.
TEST_F(LevelOneWinTest, ATakenDoubleBonusOfferPaysTheBonusTwiceBeforeTheRunStops) {
    const Json withoutAds = playScript("level-01-double.json", "none");
    ASSERT_EQ(withoutAds["skipped"].size(), 1u) << withoutAds.dump(1);
    EXPECT_EQ(withoutAds["skipped"][0]["do"], "double");

    const Json doubled = playScript("level-01-double.json");
    ASSERT_TRUE(doubled.is_object()) << "no report written";
    EXPECT_TRUE(doubled["skipped"].empty()) << doubled["skipped"].dump();
    EXPECT_EQ(doubled["counters"], withoutAds["counters"]) << "the same run up to the end screen";
    // Level 1 won with no hit, all its coins and its one planet: 1 × 3 × 5 × 5 × 50.
    constexpr int LEVEL_BONUS = 3750;
    EXPECT_EQ(doubled["player"]["coins"].get<int>() - withoutAds["player"]["coins"].get<int>(), LEVEL_BONUS)
        << doubled.dump(1);
    // After the level's end the game is frozen only for the card: its 5 s count and the second after the reward.
    std::vector<std::pair<double, bool>> freezes;
    bool ended = false;
    for (const Json& e : doubled["events"]) {
        ended = ended || e["name"] == "OnLevelEnded";
        if (ended && e["name"] == "OnGameFreezed") freezes.emplace_back(e["t"].get<double>(), e["args"][0].get<bool>());
    }
    ASSERT_EQ(freezes.size(), 2u) << doubled["events"].dump();
    EXPECT_TRUE(freezes[0].second);
    EXPECT_FALSE(freezes[1].second);
    EXPECT_NEAR(freezes[1].first - freezes[0].first, 6.0, 0.05);
    const std::optional<PlayerData> saved = savedPlayer();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(doubled["player"]["coins"], saved->Coins());
}

// Level 1 lost by waiting for the gas to run out, the revive offer taken:
// the game is frozen while the house card counts down, the vehicle comes
// back through a new start portal, and the level goes on - the script then
// drives on, collects the diamond and completes it.
TEST_F(LevelOneWinTest, ARevivedPlayerPlaysOnAfterRunningOutOfGas) {
    const Json report = playScript("level-01-revive.json");
    ASSERT_TRUE(report.is_object()) << "no report written";
    EXPECT_TRUE(report["skipped"].empty()) << report["skipped"].dump();
    EXPECT_EQ(report["counters"]["revives"], 1) << report.dump(1);
    // The level's events, the tutorial's hints (each freezes the game) left out but the revive's freeze kept.
    std::vector<std::string> names;
    const Json& events = report["events"];
    for (std::size_t i = 0; i < events.size(); ++i) {
        const std::string name = events[i]["name"].get<std::string>();
        const bool aroundRevive =
            name == "OnGameFreezed" && ((i + 1 < events.size() && events[i + 1]["name"] == "OnPlayerRevive") ||
                                        (i > 0 && events[i - 1]["name"] == "OnPlayerRevived"));
        if (name == "OnLevelEnded") {
            names.push_back(name + " " + events[i]["args"][0].get<std::string>());
        } else if (aroundRevive) {
            names.push_back(name + (events[i]["args"][0].get<bool>() ? " frozen" : " thawed"));
        } else if (name != "OnLevelRated" && name != "OnCollectedAllDiamonds" && name != "OnGameFreezed") {
            names.push_back(name);
        }
    }
    using Names = std::vector<std::string>;
    EXPECT_EQ(names, (Names{"OnGameStart", "OnLevelEnded OutOfGas", "OnGameFreezed frozen", "OnPlayerRevive",
                            "OnPlayerRevived", "OnGameFreezed thawed", "OnCollectedDiamond", "OnPlayerEnteredPortal",
                            "OnLevelEnded LevelCompleted"}))
        << events.dump();
    EXPECT_EQ(report["player"]["levelReached"], 2);

    // Stopped a little after the revive, the level is still being played.
    const Json playing = playScript("level-01-revive.json", "house", 67.0);
    EXPECT_EQ(playing["status"], "GameInProgress") << playing.dump(1);
    EXPECT_EQ(playing["ended"], false);
    EXPECT_EQ(playing["counters"]["revives"], 1);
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
