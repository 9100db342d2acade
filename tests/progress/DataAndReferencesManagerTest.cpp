// The persistence owner: the start-up load, a save on every change, coins,
// the data reset, the vehicle guarantee and a restart against the file store.
#include "progress/DataAndReferencesManager.h"

#include <gtest/gtest.h>

#include <limits>
#include <regex>

#include "foundation/Errors.h"
#include "platform/save/MemorySaveStore.h"
#include "platform/save/SaveErrors.h"
#include "platform/save/SqliteSaveStore.h"
#include "progress/ProgressFixture.h"

namespace gr {
namespace {

using nlohmann::json;
using Manager = DataAndReferencesManager;

// A memory store that counts its writes.
class CountingStore final : public ISaveStore {
public:
    explicit CountingStore(SaveWarningSink warnings) : ISaveStore(warnings), rows_(warnings) {}
    bool keyExists(std::string_view key) override { return rows_.keyExists(key); }
    bool deleteKey(std::string_view key) override { return rows_.deleteKey(key); }
    std::optional<StoredValue> readRaw(std::string_view key) override { return rows_.readRaw(key); }
    // A refused write throws before the counter moves, so `writes` counts the writes that were
    // passed on to the rows.
    void writeRaw(std::string_view key, const StoredValue& stored) override {
        if (full) throw SaveStoreError("counting store: database or disk is full");
        ++writes;
        rows_.writeRaw(key, stored);
    }
    std::string location() const override { return "counting store"; }
    std::optional<std::string> writeProblem() const override { return problem; }

    int writes = 0;
    std::optional<std::string> problem;  // as a store that cannot write says
    bool full = false;                   // every write fails, as on a full disk

private:
    MemorySaveStore rows_;
};

// The store is built with the sink of `warnings`, so `warnings` has to stay declared before it:
// members are built in this order and destroyed in reverse.
class DataAndReferencesManagerTest : public test::ManagerStaticsTest {
protected:
    // Called inside the tests and not in SetUp, so that a test can first put a record or a problem
    // in the store, or leave the load out.
    void start() { Manager::loadAtStartup(content, store, warnings.sink()); }
    json stored() { return json::parse(store->readRaw(Manager::key)->value); }
    const VehicleProperties* vehicle(const char* name) const { return content->find<VehicleProperties>(name); }
    const RocketProperties* rocket(const char* name) const { return content->find<RocketProperties>(name); }
    // Gives the record that is current at the time of the call. A reset replaces it, so a
    // reference kept from before would point at the old one.
    PlayerData& data() { return *Manager::playerData; }

    test::WarningLog warnings;
    std::shared_ptr<const Content> content = test::loadMinimalContent();
    std::shared_ptr<CountingStore> store = std::make_shared<CountingStore>(warnings.sink());
};

// The notice is decided at the start-up load, so the store's problem is set between unload and the
// next start.
TEST_F(DataAndReferencesManagerTest, AStoreThatCannotWriteLeavesANoticeForTheScreen) {
    start();
    EXPECT_FALSE(Manager::saveNotice) << "saves are kept";
    Manager::unload();
    store->problem = "progress is not being saved: the save folder /x is read-only";
    start();
    ASSERT_TRUE(Manager::saveNotice);
    EXPECT_NE(Manager::saveNotice->find("nothing you earn in this run is kept"), std::string::npos)
        << *Manager::saveNotice;
    // The notice is only information: coins are still counted in memory.
    Manager::AddCoins(3);  // the run plays on
    EXPECT_EQ(Manager::playerData->Coins(), 3);
}

TEST_F(DataAndReferencesManagerTest, FreshInstallOwnsTheFirstVehicleWithTheFirstRocketOnEveryMount) {
    start();
    EXPECT_EQ(Manager::database, &content->database());
    EXPECT_FALSE(store->keyExists(Manager::key)) << "nothing is written before a change";
    Manager::EnsureVehicleWithRockets();
    // The rover has two mounts, so 1 + 2 = 3. Adding the vehicle also equips it, with no save of
    // its own.
    EXPECT_EQ(store->writes, 3) << "one save for the vehicle, one per fitted mount";
    const json saved = stored();
    EXPECT_EQ(saved["levelReached"], 1);
    EXPECT_EQ(saved["coins"], 0);
    EXPECT_EQ(saved["vehicles"], json::array({"rover"}));
    EXPECT_EQ(saved["equippedVehicle"], "rover");
    EXPECT_EQ(saved["EquippedRockets"], (json{{"rover", {"rocket-small", "rocket-small"}}}));

    Manager::EnsureVehicleWithRockets();  // the next scene's manager
    EXPECT_EQ(store->writes, 3) << "nothing to do once the vehicle has rockets";
    EXPECT_TRUE(warnings.lines.empty()) << warnings.text();
}

// Counts writes to pin down which calls save: a setter saves even for an equal value, while a star
// count that is not better does nothing.
TEST_F(DataAndReferencesManagerTest, StoredRecordLoadsAndEveryChangeSavesOnce) {
    store->writeRaw(
        Manager::key,
        StoredValue{"PlayerData", R"({"coins":40,"levelReached":2,"vehicles":["buggy"],"equippedVehicle":"buggy"})"});
    // Placing the record counted as a write, so the counter starts again from here.
    store->writes = 0;
    start();
    EXPECT_EQ(data().Coins(), 40);
    EXPECT_EQ(data().EquippedVehicle(), vehicle("buggy"));
    // One handler on the record stands for one save per change. The second start() below must not
    // add another, or the next change would write twice.
    EXPECT_EQ(data().OnChanged.handlerCount(), 1u);

    data().setCoins(40);  // the same value
    EXPECT_EQ(store->writes, 1);
    data().TryUpdateLevelStars(*content->level(1), 2);
    data().TryUpdateLevelStars(*content->level(1), 1);  // not better: no change, no save
    EXPECT_EQ(store->writes, 2);
    EXPECT_EQ(stored()["LevelStars"], (json{{"1", 2}}));

    start();  // a record is live: kept, and still saved once per change
    EXPECT_EQ(data().Coins(), 40);
    data().setRatedGame(true);
    EXPECT_EQ(store->writes, 3);
}

// Each row adds to a known balance and expects one announcement and one save, even when nothing is
// added. Sums beyond the 32-bit range stop at its ends: MAX - 1 + 5 gives MAX, and MIN + 1 - 5
// gives MIN. A balance below zero is allowed, as in 10 - 25 = -15.
TEST_F(DataAndReferencesManagerTest, AddCoinsSavesAndAnnouncesTheBalance) {
    start();
    std::vector<std::int32_t> announced;
    const Subscription listening =
        Manager::OnCoinsCountUpdate.subscribe([&](std::int32_t c) { announced.push_back(c); });
    constexpr std::int32_t MAX = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t MIN = std::numeric_limits<std::int32_t>::min();
    struct Case {
        std::int32_t balance;
        std::int32_t add;
        std::int32_t expected;
    };
    for (const Case c :
         {Case{10, 5, 15}, Case{10, -25, -15}, Case{7, 0, 7}, Case{MAX - 1, 5, MAX}, Case{MIN + 1, -5, MIN}}) {
        data().setCoins(c.balance);
        // Setting the balance saves too, so the list is emptied and the counter read after it;
        // what follows then belongs to AddCoins alone.
        announced.clear();
        const int writes = store->writes;
        Manager::AddCoins(c.add);
        EXPECT_EQ(data().Coins(), c.expected) << c.balance << " + " << c.add;
        EXPECT_EQ(announced, std::vector<std::int32_t>{c.expected});
        EXPECT_EQ(store->writes, writes + 1);
        EXPECT_EQ(stored()["coins"], c.expected);
    }
}

// A failed save loses nothing in memory. Since a save writes the whole record, the next one that
// works also brings the earlier changes: 10 + 5 + 1 = 16.
TEST_F(DataAndReferencesManagerTest, ASaveThatFailsDuringPlayWarnsOnceAndTriesAgainAtTheNextChange) {
    start();
    store->full = true;
    EXPECT_NO_THROW(Manager::AddCoins(10)) << "a full disk does not stop the game";
    EXPECT_NO_THROW(Manager::AddCoins(5));
    EXPECT_EQ(data().Coins(), 15) << "the game goes on with what the player earned";
    const std::string log = warnings.text();
    EXPECT_NE(log.find("database or disk is full; the game goes on"), std::string::npos) << log;
    // The second search starts one character past the first match, so finding nothing means that
    // two failed saves gave a single warning.
    EXPECT_EQ(log.find("disk is full", log.find("disk is full") + 1), std::string::npos) << "warned once: " << log;
    EXPECT_TRUE(Manager::saveNotice) << "the home screen says so";

    store->full = false;
    Manager::AddCoins(1);
    EXPECT_EQ(stored()["coins"], 16) << "the next change saves everything";
    EXPECT_NE(warnings.text().find("saving works again"), std::string::npos) << warnings.text();
}

TEST_F(DataAndReferencesManagerTest, ResetStartsAFreshSavedRecordAndKeepsSettings) {
    start();
    Manager::EnsureVehicleWithRockets();
    Manager::AddCoins(500);
    store->save(Manager::volumeKey, 0.25f);
    store->save(Manager::musicKey, false);
    // Holding the old record keeps it alive after the manager has let go of it, so that it can
    // still be changed below.
    const std::shared_ptr<PlayerData> before = Manager::playerData;

    Manager::ResetData();
    EXPECT_NE(Manager::playerData, before);
    EXPECT_EQ(data().Coins(), 0);
    EXPECT_EQ(data().EquippedVehicle(), nullptr) << "no vehicle until the guarantee runs again";
    // Compares the whole record, so a field added to the saved form has to be added here as well.
    EXPECT_EQ(stored(), json::parse(R"({"ratedGame":false,"nickname":"","levelReached":1,"coins":0,)"
                                    R"("completedTutorialSteps":[],"vehicles":[],"equippedVehicle":null,)"
                                    R"("EquippedRockets":{},"LevelStars":{}})"));
    // The settings are stored under keys of their own, which the reset leaves alone. The fallbacks
    // differ from the saved values, so a lost setting would show.
    EXPECT_EQ(store->load(Manager::volumeKey, 1.0f), 0.25f);
    EXPECT_FALSE(store->load(Manager::musicKey, true));

    // The reset must have stopped the manager listening to the old record. Otherwise this change
    // would start a save, and the new record would not be the only one with a say.
    before->setCoins(9999);  // the old record no longer saves
    EXPECT_EQ(stored()["coins"], 0);
    Manager::AddCoins(30);  // changes after the reset save as usual
    Manager::EnsureVehicleWithRockets();

    // The store object stays the same, so what comes back after this is what had been saved.
    Manager::unload();  // restart
    start();
    EXPECT_EQ(data().Coins(), 30);
    EXPECT_EQ(data().EquippedVehicle(), vehicle("rover"));
}

// Covers the three cases that the guarantee tells apart: some rocket fitted, only empty slots, and
// no slots at all.
TEST_F(DataAndReferencesManagerTest, GuaranteeRefitsOnlyAVehicleWithNoRocketAndOnlyTheSlotsItHas) {
    start();
    data().AddVehicle(*vehicle("rover"));
    // Only the second mount is filled; the first stays null and must not be touched.
    data().EquipRocket(rocket("rocket-big"), 1);
    Manager::EnsureVehicleWithRockets();
    EXPECT_EQ(data().GetCurrentVehicleRocketsRaw(), (PlayerData::RocketSlots{nullptr, rocket("rocket-big")}))
        << "one rocket fitted is enough";

    // Writes the map directly, so the slot list is shorter than the rover's two mounts. The
    // guarantee fills the one slot that is there and does not lengthen the list.
    data().EquippedRockets[vehicle("rover")] = {nullptr};  // made when the rover had one mount
    Manager::EnsureVehicleWithRockets();
    EXPECT_EQ(data().GetCurrentVehicleRocketsRaw(), (PlayerData::RocketSlots{rocket("rocket-small")}));

    // Adding the buggy also equips it, so the guarantee now looks at a vehicle without mounts and
    // has nothing to save.
    data().AddVehicle(*vehicle("buggy"));  // no mounts: nothing to fit
    const int writes = store->writes;
    Manager::EnsureVehicleWithRockets();
    EXPECT_EQ(store->writes, writes);
    EXPECT_EQ(data().EquippedVehicle(), vehicle("buggy"));
}

// The lists are consulted only when something is missing, so the same empty database fails in one
// case and passes in another.
TEST_F(DataAndReferencesManagerTest, GuaranteeWithEmptyDatabaseListsFailsClearly) {
    start();
    Database empty;
    Manager::database = &empty;
    // No vehicle is owned yet, and the list that should supply the first one is empty.
    EXPECT_THROW(Manager::EnsureVehicleWithRockets(), InvalidOperationError);
    data().AddVehicle(*vehicle("buggy"));
    EXPECT_NO_THROW(Manager::EnsureVehicleWithRockets()) << "no mount needs a rocket";
    data().AddVehicle(*vehicle("rover"));
    // The rover is now equipped and has empty mounts, so this time it is the first rocket that
    // cannot be found.
    EXPECT_THROW(Manager::EnsureVehicleWithRockets(), InvalidOperationError);
}

// Damaged progress is copied to a second key before the fresh record takes the main one, so the
// player's data is not lost.
TEST_F(DataAndReferencesManagerTest, UnreadableRecordIsKeptAsideAndReplacedByAFreshOne) {
    // The JSON stops in the middle of a string, so it cannot be parsed even though the coins
    // before it look whole.
    const StoredValue damaged{"PlayerData", R"({"coins":12,"vehicles":["rov)"};
    store->writeRaw(Manager::key, damaged);
    start();
    EXPECT_EQ(data().Coins(), 0);
    EXPECT_EQ(stored()["coins"], 0) << "the fresh record is saved at once";
    std::smatch aside;
    const std::string log = warnings.text();
    // The key of the copy carries a time stamp that differs from run to run, so it is taken from
    // the warning. It has to match here, because the captured name is read back next.
    ASSERT_TRUE(std::regex_search(log, aside, std::regex(R"re(kept it as "(playerData\.corrupt-\d{8}T\d{6}Z)")re")))
        << log;
    // The copy must be equal as a stored value, type name and text alike, with no repair made on
    // the way.
    EXPECT_EQ(store->readRaw(aside[1].str()), damaged);
    EXPECT_NE(warnings.text().find("cannot be read as \"PlayerData\""), std::string::npos) << warnings.text();
}

TEST_F(DataAndReferencesManagerTest, AWarningAboutADamagedRecordQuotesNoRawBytes) {
    // A damaged file can hold any bytes; the warning that quotes them must not
    // hand a terminal broken UTF-8 or an escape sequence.
    store->writeRaw(Manager::key, StoredValue{"PlayerData", "{\"nickname\":\"\xff\xfe\x1b[2J\"}"});
    start();
    const std::string log = warnings.text();
    EXPECT_NE(log.find("cannot be read as \"PlayerData\""), std::string::npos) << log;
    // Looks for the four visible characters of the escaped form, a backslash followed by xff, not
    // for the byte itself.
    EXPECT_NE(log.find("\\xff"), std::string::npos) << log;
    // The same search for the bytes themselves must find nothing: two that are invalid in UTF-8
    // and the escape character.
    for (const char raw : {'\xff', '\xfe', '\x1b'}) EXPECT_EQ(log.find(raw), std::string::npos) << log;
}

// With no record or store in place, the calls throw an error that a caller can catch. A missing
// content is refused by the load itself, with an error of its own type.
TEST_F(DataAndReferencesManagerTest, OperationsBeforeTheStartUpLoadFailClearly) {
    EXPECT_THROW(Manager::SavePlayerData(), InvalidOperationError);
    EXPECT_THROW(Manager::AddCoins(1), InvalidOperationError);
    EXPECT_THROW(Manager::EnsureVehicleWithRockets(), InvalidOperationError);
    EXPECT_THROW(Manager::loadAtStartup(nullptr, store), ArgumentNullError);
}

// Saved progress names vehicles and rockets, while the live record holds pointers into the
// content. After a restart the names must resolve to objects of the newly loaded content.
TEST_F(DataAndReferencesManagerTest, RestartGivesBackTheSameRecordsOfTheContent) {
    test::TempDir dir;
    Manager::loadAtStartup(content, std::make_shared<SqliteSaveStore>(dir.path(), warnings.sink()), warnings.sink());
    Manager::EnsureVehicleWithRockets();
    data().AddVehicle(*vehicle("buggy"));
    // Adding the buggy made it the equipped vehicle, so the rover is chosen again before its first
    // rocket is replaced.
    data().setEquippedVehicle(vehicle("rover"));
    data().EquipRocket(rocket("rocket-big"), 0);
    data().TryUpdateLevelStars(*content->level(2), 3);
    Manager::unload();

    // From here on vehicle() and rocket() look in the new content, so the comparisons below are by
    // address against the new objects.
    content = test::loadMinimalContent();  // a new process loads the content anew
    Manager::loadAtStartup(content, std::make_shared<SqliteSaveStore>(dir.path(), warnings.sink()), warnings.sink());
    // The vehicles come back in the order in which they were added. In the rockets check that
    // follows, slot 0 holds the big rocket and slot 1 still has the small one from the guarantee.
    EXPECT_EQ(data().vehicles, (std::vector<const VehicleProperties*>{vehicle("rover"), vehicle("buggy")}));
    EXPECT_EQ(data().EquippedVehicle(), vehicle("rover"));
    EXPECT_EQ(data().GetCurrentVehicleRockets(),
              (std::vector<const RocketProperties*>{rocket("rocket-big"), rocket("rocket-small")}));
    EXPECT_EQ(data().GetLevelStars(*content->level(2)), 3);
    EXPECT_TRUE(warnings.lines.empty()) << warnings.text();
}

}  // namespace
}  // namespace gr
