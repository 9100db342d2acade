/*
 * Checks the run report from three sides. First a live Engine is ticked while LevelManager's
 * static events are invoked by hand, and the report must record them, decide when a level is
 * settled and capture the facts. Then hand-filled RunFacts go through toJson and stateHash with no
 * engine at all. Last, the JSON text is written to real paths in a scratch folder: plain files,
 * links, a pipe, a device and places that cannot work. Level state is static and outlives a test,
 * so whatever a test sets there has to be put back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/RunReport.h"
#include "app/ScriptClock.h"
#include "foundation/Errors.h"
#include "level/LevelManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/physics/Rigidbody2D.h"
#include "progress/DataAndReferencesManager.h"
#include "ui/GameUI.h"
#include "vehicle/Vehicle.h"

namespace gr {
namespace {

namespace fs = std::filesystem;

// Gives a test an engine with one empty scene whose load has been asked for but not yet done: the
// first tick does it. A tick is 1/60 s, so tests count time in frames, and a RunReport has to be
// constructed before the events it should hear.
class RunReportTest : public ::testing::Test {
protected:
    // levelHasEnded is static, so a value left by another test would change what levelSettled()
    // says here. It is reset on both sides of each test.
    void SetUp() override {
        LevelManager::levelHasEnded = false;
        engine.registerScene("s", [](Scene&) {});
        SceneManager::LoadScene("s");
    }
    void TearDown() override { LevelManager::levelHasEnded = false; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick();
    }

    // Declared before the clock, so it is built first and destroyed last. Both exist by the time
    // SetUp asks for the scene, so the clock is there when the load happens.
    Engine engine;
    ScriptClock clock;
};

TEST_F(RunReportTest, RecordsEveryLevelEventWithItsTimeAndArguments) {
    const RunReport report(clock);
    // The load falls at the start of the first of these ticks and that tick already counts, so 30
    // ticks give 30/60 = 0.5 s.
    frames(30);  // 0.5 s after the load
    LevelManager::OnGameStart.invoke();
    LevelManager::OnCollectedDiamond.invoke(2);
    LevelManager::OnGamePaused.invoke(true);
    LevelManager::OnGameFreezed.invoke(false);
    // Another 60 ticks bring the time to 90/60 = 1.5 s, which shows that an event is stamped when
    // it is invoked and not when the report is captured.
    frames(60);
    LevelManager::OnCollectedAllDiamonds.invoke();
    LevelManager::OnPlayerEnteredPortal.invoke();
    LevelManager::OnLevelEnded.invoke(LevelEndedReason::LevelCompleted);
    LevelManager::OnLevelRated.invoke(LevelEndedReason::LevelCompleted, 3);
    LevelManager::OnPlayerRevive.invoke();
    LevelManager::OnPlayerRevived.invoke();

    // Comparing whole arrays checks the order too. Events without arguments must have no "args"
    // key at all, and a reason is written by its name, not as a number.
    const Json events = RunReport::toJson(report.capture(7, 90))["events"];
    EXPECT_EQ(events, Json::parse(R"([
        {"t": 0.5, "name": "OnGameStart"},
        {"t": 0.5, "name": "OnCollectedDiamond", "args": [2]},
        {"t": 0.5, "name": "OnGamePaused", "args": [true]},
        {"t": 0.5, "name": "OnGameFreezed", "args": [false]},
        {"t": 1.5, "name": "OnCollectedAllDiamonds"},
        {"t": 1.5, "name": "OnPlayerEnteredPortal"},
        {"t": 1.5, "name": "OnLevelEnded", "args": ["LevelCompleted"]},
        {"t": 1.5, "name": "OnLevelRated", "args": ["LevelCompleted", 3]},
        {"t": 1.5, "name": "OnPlayerRevive"},
        {"t": 1.5, "name": "OnPlayerRevived"}])"))
        << events.dump(1);
}

TEST_F(RunReportTest, ALevelIsSettledOnceRatedOrTwoSecondsAfterAnEndWithoutRating) {
    const RunReport report(clock);
    EXPECT_FALSE(report.levelSettled());
    // The flag alone does not settle a level: the report must have heard an OnLevelEnded itself,
    // as that is where the wait starts.
    LevelManager::levelHasEnded = true;
    EXPECT_FALSE(report.levelSettled()) << "ended, but not by an OnLevelEnded this run";
    LevelManager::OnLevelEnded.invoke(LevelEndedReason::OutOfGas);
    // One frame short of the limit: 119/60 is about 1.98 s, and the single frame after it makes
    // 120/60 = 2 s.
    frames(119);
    EXPECT_FALSE(report.levelSettled());
    frames(1);
    EXPECT_TRUE(report.levelSettled()) << "2 s after the end with no rating";

    // The first end is already more than 2 s old in effect, yet clearing the flag makes the level
    // unsettled at once, so the flag is needed as well as the elapsed wait.
    LevelManager::levelHasEnded = false;  // a revive put a vehicle back in play
    EXPECT_FALSE(report.levelSettled());
    LevelManager::levelHasEnded = true;
    // The second end restarts the wait. Had the time of the first one been kept, the level would
    // count as settled after the next frame.
    LevelManager::OnLevelEnded.invoke(LevelEndedReason::PlayerDied);
    frames(1);
    EXPECT_FALSE(report.levelSettled()) << "a new end waits again";
    // A rating settles the level without the rest of the 2 s, here because the scene has no GameUI
    // whose sequence would have to finish.
    LevelManager::OnLevelRated.invoke(LevelEndedReason::PlayerDied, 0);
    EXPECT_TRUE(report.levelSettled());

    // The latest end replaces the earlier one, so the reason is PlayerDied and not OutOfGas. Zero
    // stars is a real rating, distinct from not being rated.
    const RunFacts facts = report.capture(1, 122);
    EXPECT_EQ(facts.reason, LevelEndedReason::PlayerDied);
    EXPECT_EQ(facts.stars, 0);
}

// In the level scene the end screen pays the bonus and lands the stars
// after the rating: the run waits for its sequence to finish, and for a
// rewarded advertisement (which freezes the game) to pay and go.
TEST_F(RunReportTest, ALevelWithAnEndScreenIsSettledOnceItsSequenceHasFinished) {
    const RunReport report(clock);
    frames(1);  // the scene has loaded
    // Kept from starting, so only the test says when its sequence has finished.
    GameObject::Create("HUD")->AddComponent<GameUI>()->setEnabled(false);
    // The end and the rating come in the same frame. Without the GameUI made above this would be
    // settled immediately, so its presence is what changes the rule.
    LevelManager::levelHasEnded = true;
    LevelManager::OnLevelEnded.invoke(LevelEndedReason::LevelCompleted);
    LevelManager::OnLevelRated.invoke(LevelEndedReason::LevelCompleted, 2);
    frames(120);
    EXPECT_FALSE(report.levelSettled()) << "the end screen is still counting";
    GameUI::OnFinishedAnimatingUI.invoke();
    EXPECT_TRUE(report.levelSettled());

    // A freeze takes back a settled state: the sequence has finished, but the level stays
    // unsettled until the matching invoke(false).
    LevelManager::OnGameFreezed.invoke(true);  // the doubled bonus' advertisement shows
    frames(60);
    EXPECT_FALSE(report.levelSettled()) << "its reward is paid before it goes";
    LevelManager::OnGameFreezed.invoke(false);
    EXPECT_TRUE(report.levelSettled());

    // A new ending waits for its own sequence, but never for ever.
    LevelManager::OnLevelEnded.invoke(LevelEndedReason::PlayerDied);
    LevelManager::OnLevelRated.invoke(LevelEndedReason::PlayerDied, 0);
    EXPECT_FALSE(report.levelSettled());
    // The limit is in seconds, so times 60 gives frames. Stopping one frame short and then adding
    // one pins the limit to the exact frame, counted from the new ending and not from the first.
    frames(static_cast<int>(RunReport::END_SCREEN_WAIT_LIMIT * 60) - 1);
    EXPECT_FALSE(report.levelSettled());
    frames(1);
    EXPECT_TRUE(report.levelSettled()) << "an end screen that never finishes is given up on";
}

TEST_F(RunReportTest, TheVehicleInPlayIsCapturedFromItsBody) {
    const RunReport report(clock);
    EXPECT_FALSE(report.capture(1, 0).vehicle) << "no vehicle in play";
    GameObject* object = GameObject::Create("Rover");
    auto* body = object->AddComponent<Rigidbody2D>();
    auto* vehicle = object->AddComponent<Vehicle>();
    // The test links the body to the vehicle itself. No frame runs between here and the capture,
    // so physics cannot move the body away from the values set below.
    vehicle->rb = body;
    body->setPosition({3.0f, -4.0f});
    body->setRotation(45.0f);
    body->setVelocity({1.0f, 2.0f});
    body->setAngularVelocity(-30.0f);
    DataAndReferencesManager::player = vehicle;
    // The state is copied out and the static player cleared before anything is asserted. A failing
    // ASSERT leaves the test at once, and the pointer would then outlive the engine that owns the
    // vehicle.
    const std::optional<VehicleState> state = report.capture(1, 0).vehicle;
    DataAndReferencesManager::player = nullptr;
    ASSERT_TRUE(state);
    EXPECT_EQ(state->position, Vector2(3.0f, -4.0f));
    EXPECT_FLOAT_EQ(state->rotation, 45.0f);
    EXPECT_EQ(state->velocity, Vector2(1.0f, 2.0f));
    EXPECT_FLOAT_EQ(state->angularVelocity, -30.0f);
}

// The common starting point of the JSON, hash and file tests. It returns a fresh value on each
// call, so a test may change its copy freely. Skipped entries, owned vehicles, rockets and the
// scene are left unset for the tests that need them.
RunFacts fullFacts() {
    RunFacts f;
    f.level = 2;
    f.seed = 7;
    f.frames = 3600;
    // Off from 60 by 1e-12, far less than a microsecond, so the report must show exactly 60.0.
    f.unscaledTime = 60.000000000001;
    f.gameTime = 58.2;
    f.status = GameStatus::GameOver;
    f.ended = true;
    f.reason = LevelEndedReason::OutOfGas;
    f.stars = 0;
    // Filled by position, so the order of the fields in RunCounters matters: coins 4, flips 1,
    // hits 2, planets 3, revives 0, diamonds 1 of 3, budget 16. Reordering that struct would
    // silently move these numbers.
    f.counters = RunCounters{4, 1, 2, 3, 0, 1, 3, 16};
    f.playerCoins = 120;
    f.levelReached = 2;
    f.events = {{4.1, "OnGameStart", Json::array()}, {58.2, "OnLevelEnded", Json::array({"OutOfGas"})}};
    f.vehicle = VehicleState{{1.5f, -2.0f}, 30.0f, {0.25f, 0.0f}, -90.0f};
    return f;
}

TEST(RunReportJsonTest, TheReportHasItsFieldsInOrderAndLeavesOutWhatIsNotKnown) {
    RunFacts facts = fullFacts();
    // The first entry has no button and the second has one, to show that "button" is written only
    // when there is a name. The last string, "not there", does not appear in the JSON.
    facts.skipped = std::vector<ScriptPlayer::Skipped>{{5, 12.5, ScriptAction::Revive, "", ""},
                                                       {6, 59.0, ScriptAction::Click, "Buy Button", "not there"}};
    facts.ownedVehicles = {"rover", "buggy"};
    facts.equippedVehicle = "buggy";
    facts.rockets = {"rocket-basic"};
    facts.scene = "Level";
    const Json j = RunReport::toJson(facts);
    std::vector<std::string> keys;
    for (const auto& [key, value] : j.items()) keys.push_back(key);
    // Compares the order of the keys as well as their presence. There is no "vehicle" key although
    // the facts have a vehicle: its pose shows only through stateHash.
    EXPECT_EQ(keys, (std::vector<std::string>{"version", "level", "seed", "frames", "unscaledTime", "gameTime",
                                              "status", "ended", "reason", "stars", "counters", "player", "events",
                                              "skipped", "scene", "stateHash"}));
    EXPECT_EQ(j["version"], 1);
    EXPECT_EQ(j["unscaledTime"], 60.0) << "to the microsecond";
    EXPECT_EQ(j["status"], "GameOver");
    EXPECT_EQ(j["reason"], "OutOfGas");
    EXPECT_EQ(j["counters"], Json::parse(R"({"coins": 4, "flips": 1, "hits": 2, "planetsVisited": 3, "revives": 0,
        "diamondsCollected": 1, "diamondsTotal": 3, "coinsBudget": 16, "ufosDestroyed": 0})"));
    EXPECT_EQ(j["player"], Json::parse(R"({"coins": 120, "levelReached": 2, "ownedVehicles": ["rover", "buggy"],
        "equippedVehicle": "buggy", "rockets": ["rocket-basic"]})"));
    EXPECT_EQ(j["scene"], "Level");
    // The skipped entries sit among the level events by time.
    ASSERT_EQ(j["events"].size(), facts.events.size() + 2);
    // By time the merged list is 4.1, 12.5, 58.2, 59.0, so the skipped entries land at indexes 1
    // and 3, around the OnLevelEnded at 58.2.
    EXPECT_EQ(j["events"][1], Json::parse(R"({"t": 12.5, "name": "skipped", "args": ["revive"]})"));
    EXPECT_EQ(j["events"][2], Json::parse(R"({"t": 58.2, "name": "OnLevelEnded", "args": ["OutOfGas"]})"));
    EXPECT_EQ(j["events"][3], Json::parse(R"({"t": 59.0, "name": "skipped", "args": ["click", "Buy Button"]})"));
    EXPECT_EQ(j["skipped"], Json::parse(R"([{"index": 5, "t": 12.5, "do": "revive"},
        {"index": 6, "t": 59.0, "do": "click", "button": "Buy Button"}])"));

    // A run outside a level, before any end and rating, with no script.
    RunFacts bare;
    // With only these two set, the optional parts must vanish instead of appearing as null or
    // zero. The times, the events and the hash stay, even when nothing was recorded.
    bare.seed = 1;
    bare.frames = 5;
    keys.clear();
    const Json bareJson = RunReport::toJson(bare);
    for (const auto& [key, value] : bareJson.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"version", "seed", "frames", "unscaledTime", "gameTime", "events",
                                              "stateHash"}));
}

TEST(RunReportJsonTest, TheStateHashIsStableAndChangesWithAnyCounterOrThePose) {
    const std::string hash = RunReport::stateHash(fullFacts());
    // Sixteen lowercase hex digits, which is a 64-bit value with its leading zeros kept.
    EXPECT_EQ(hash.size(), 16u);
    EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos) << hash;
    EXPECT_EQ(RunReport::stateHash(fullFacts()), hash);

    RunFacts elsewhere = fullFacts();  // what the digest leaves out: times, events, the player's balance
    elsewhere.frames = 1;
    elsewhere.gameTime = 1;
    elsewhere.events.clear();
    elsewhere.playerCoins = 0;
    EXPECT_EQ(RunReport::stateHash(elsewhere), hash);

    // Each change is made to its own fresh copy, so one cannot hide another. The x step of 1e-5 is
    // far above the spacing of floats near 1.5 (about 1.2e-7), so it is a real change that the
    // digest must not round away. The y and spin cases flip only the sign.
    const std::vector<std::pair<const char*, std::function<void(RunFacts&)>>> changes = {
        {"coins", [](RunFacts& f) { f.counters->coins += 1; }},
        {"flips", [](RunFacts& f) { f.counters->flips += 1; }},
        {"hits", [](RunFacts& f) { f.counters->hits += 1; }},
        {"planets", [](RunFacts& f) { f.counters->planetsVisited += 1; }},
        {"revives", [](RunFacts& f) { f.counters->revives += 1; }},
        {"diamonds", [](RunFacts& f) { f.counters->diamondsCollected = 2; }},
        {"diamonds total", [](RunFacts& f) { f.counters->diamondsTotal += 1; }},
        {"budget", [](RunFacts& f) { f.counters->coinsBudget += 1; }},
        {"no counters", [](RunFacts& f) { f.counters.reset(); }},
        {"x", [](RunFacts& f) { f.vehicle->position.x += 1e-5f; }},
        {"y", [](RunFacts& f) { f.vehicle->position.y = 2.0f; }},
        {"rotation", [](RunFacts& f) { f.vehicle->rotation = 31.0f; }},
        {"velocity", [](RunFacts& f) { f.vehicle->velocity.y = 0.5f; }},
        {"spin", [](RunFacts& f) { f.vehicle->angularVelocity = 90.0f; }},
        {"no vehicle", [](RunFacts& f) { f.vehicle.reset(); }},
    };
    for (const auto& [what, change] : changes) {
        RunFacts changed = fullFacts();
        change(changed);
        EXPECT_NE(RunReport::stateHash(changed), hash) << what;
    }
}

// Gives each test an empty folder of its own, so that counting its entries reveals a temporary
// file left behind by a write.
class RunReportFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name and the process id keep tests running in parallel apart. The folder is
        // removed first in case an earlier process with the same id left one.
        dir = fs::temp_directory_path() /
              ("gr-run-report-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Reads until end of file. On a pipe that means until the writer closes its end, so the call
    // can block.
    static std::string read(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Counts direct children only, folders and links included, without going into subfolders.
    static std::size_t entries(const fs::path& folder) {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    fs::path dir;
    // Must stay above text, which is initialised from it: members are initialised in the order
    // they are declared.
    const Json report = RunReport::toJson(fullFacts());
    const std::string text = report.dump(2) + "\n";
};

TEST_F(RunReportFileTest, AFileIsReplacedWholeAndKeepsItsPermissionsAndTheStreamTakesDash) {
    const fs::path file = dir / "report.json";
    std::ofstream(file) << "an older report";
    // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so a replacement
    // that did not carry the old permissions over would show.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::ostringstream out;
    RunReport::write(report, file.string(), out);
    EXPECT_TRUE(out.str().empty());
    EXPECT_EQ(read(file), text);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(entries(dir), 1u) << "no temporary file is left";

    const fs::path fresh = dir / "new.json";
    RunReport::write(report, fresh.string(), out);
    EXPECT_EQ(read(fresh), text);

    // The stream must still be empty here. Had one of the file writes also printed to it, two
    // documents in a row would not parse.
    RunReport::write(report, "-", out);
    EXPECT_EQ(Json::parse(out.str()), report);
}

TEST_F(RunReportFileTest, ASymbolicLinkStaysALinkAndItsTargetGetsTheReport) {
    fs::create_directories(dir / "elsewhere");
    const fs::path target = dir / "elsewhere" / "latest.json";
    std::ofstream(target) << "an older report";
    const fs::path link = dir / "report.json";
    // The target is relative, so it has to be resolved from the link's own folder and not from the
    // working directory of the process.
    fs::create_symlink(fs::path("elsewhere") / "latest.json", link);
    std::ostringstream out;
    RunReport::write(report, link.string(), out);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read(target), text);
    EXPECT_EQ(entries(dir / "elsewhere"), 1u) << "no temporary file is left";

    // A link to a file still to be made makes it.
    const fs::path dangling = dir / "dangling.json";
    fs::create_symlink(dir / "elsewhere" / "made.json", dangling);
    RunReport::write(report, dangling.string(), out);
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(read(dir / "elsewhere" / "made.json"), text);
}

TEST_F(RunReportFileTest, APipeIsWrittenInPlaceAndStaysAPipe) {
    const fs::path fifo = dir / "report.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    EXPECT_EQ(RunReport::checkPlace(fifo.string()), "") << "checked without opening: no reader waits yet";
    std::string received;
    // Opening a pipe for writing normally waits for a reader, so the reader needs its own thread,
    // started before the write.
    std::thread reader([&] { received = read(fifo); });
    std::ostringstream out;
    RunReport::write(report, fifo.string(), out);
    // The join comes before received is looked at: it waits for the reader to see end of file and
    // makes the string safe to read from this thread.
    reader.join();
    EXPECT_EQ(received, text);
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
    EXPECT_EQ(entries(dir), 1u);
}

TEST_F(RunReportFileTest, ADeviceIsWrittenInPlaceAndStaysADevice) {
    // A node like /dev/null (character device 1, 3): the run as root must
    // not replace the system's own with a file.
    const fs::path device = dir / "null";
    // Making a device node needs privileges that an ordinary user lacks, so the test is skipped
    // there and does not fail.
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        GTEST_SKIP() << "cannot make a device node here (" << std::strerror(errno)
                     << "); run the tests as root to check writing a report to a device";
    }
    EXPECT_EQ(RunReport::checkPlace(device.string()), "");
    std::ostringstream out;
    RunReport::write(report, device.string(), out);
    struct stat st {};
    ASSERT_EQ(::stat(device.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "still a character device";
    // The type alone would not prove that it is the same device, so the major and minor numbers
    // are compared too.
    EXPECT_EQ(st.st_rdev, makedev(1, 3));
    EXPECT_EQ(entries(dir), 1u);

    // Through a link too.
    const fs::path link = dir / "report.json";
    fs::create_symlink(device, link);
    RunReport::write(report, link.string(), out);
    ASSERT_EQ(::stat(device.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_TRUE(fs::is_symlink(link));
}

TEST_F(RunReportFileTest, APlaceThatCannotTakeAReportIsNamedBeforeTheRunAndAtTheWrite) {
    std::ofstream(dir / "plain") << "x";
    // Two links that point at each other, so following either never reaches a file.
    fs::create_symlink(dir / "loop-b", dir / "loop-a");
    fs::create_symlink(dir / "loop-a", dir / "loop-b");
    // The link itself sits in a folder that exists, but its target does not. The expected problem
    // therefore names the target's folder.
    fs::create_symlink(dir / "none" / "r.json", dir / "lost");
    struct Case {
        fs::path path;
        std::string problem;
    };
    const std::vector<Case> bad = {
        {dir, "that is a folder; name a file for the report"},
        {dir / "none" / "r.json", "there is no folder " + (dir / "none").string()},
        {dir / "plain" / "r.json", (dir / "plain").string() + " is not a folder"},
        {dir / "loop-a", "its symbolic links lead round in a circle"},
        {dir / "lost", "there is no folder " + (dir / "none").string()},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.path.string());
        // checkPlace reports by its return value, an empty string meaning no problem, while write
        // throws a GameError for the same place.
        EXPECT_EQ(RunReport::checkPlace(c.path.string()), c.problem);
        std::ostringstream out;
        try {
            RunReport::write(report, c.path.string(), out);
            ADD_FAILURE() << "no error";
        } catch (const GameError& e) {
            // Searching backwards from position 0 can match only at the start, so this is a
            // "begins with" test. The cause inside the bracket is left unchecked.
            EXPECT_EQ(std::string(e.what()).rfind(c.path.string() + ": cannot write the report there (", 0), 0u)
                << e.what();
        }
    }
    // "plain" is a fine place itself, though it failed above as a folder, and new.json does not
    // have to exist yet.
    for (const std::string& good : {std::string("-"), (dir / "plain").string(), (dir / "new.json").string()}) {
        EXPECT_EQ(RunReport::checkPlace(good), "") << good;
    }
}

}  // namespace
}  // namespace gr
