// The player record in the save store: its stored form, references by name
// coming back as the content's own records, defaults for missing members,
// names the content lost, and damaged members named while the rest loads.
#include "progress/PlayerDataSaveType.h"

#include <gtest/gtest.h>

#include "platform/save/MemorySaveStore.h"
#include "progress/ProgressFixture.h"
#include "progress/VehiclePropertiesSaveType.h"

namespace gr {
namespace {

using nlohmann::json;

// Checks how a player record is written as JSON text into a save store and read back through the
// adapters that registerProgressSaveTypes() installs. Vehicles and rockets are stored by name and
// looked up in the content on load, so results depend on which content use() registered last.
// Tests either save the record from fullRecord() or put hand-written JSON straight into the store
// with storeText(). The store and the adapters report into one warning log, which tests read line
// by line and clear between cases.
class PlayerDataSaveTypeTest : public ::testing::Test {
protected:
    PlayerDataSaveTypeTest() { use(test::loadMinimalContent()); }

    // Registers the adapters over `loaded`, as a game start with that content does.
    void use(std::shared_ptr<const Content> loaded) {
        // Kept in the member as well as handed to the adapters, so vehicle() and rocket() look
        // names up in the same content that loading uses. After a second call they return the new
        // content's records.
        content = std::move(loaded);
        registerProgressSaveTypes(store, content, warnings.sink());
    }
    const VehicleProperties* vehicle(const char* name) const { return content->find<VehicleProperties>(name); }
    const RocketProperties* rocket(const char* name) const { return content->find<RocketProperties>(name); }
    // Goes around the adapter's writer, so a test can store text that save() would not produce.
    // The type tag must match the one save() writes.
    void storeText(const std::string& text) { store.writeRaw("playerData", StoredValue{"PlayerData", text}); }

    // A record touching every member.
    PlayerData fullRecord() const {
        PlayerData data;
        data.setRatedGame(true);
        data.setLevelReached(3);
        data.setCoins(120);
        data.AddVehicle(*vehicle("buggy"));
        // AddVehicle() equips what it adds, so rover has to come last: the rocket below goes to
        // the equipped vehicle, and buggy has no mounts for it.
        data.AddVehicle(*vehicle("rover"));
        data.EquipRocket(rocket("rocket-big"), 1);
        data.TryUpdateLevelStars(*content->level(1), 3);
        data.TryUpdateLevelStars(*content->level(2), 1);
        return data;
    }

    test::WarningLog warnings;
    // Must stay declared after warnings, because members are initialised in declaration order and
    // the store takes its sink from the log.
    MemorySaveStore store{warnings.sink()};
    std::shared_ptr<const Content> content;
};

TEST_F(PlayerDataSaveTypeTest, StoresTheNineMembersInDeclaredOrderByName) {
    store.save("playerData", fullRecord());
    const StoredValue stored = *store.readRaw("playerData");
    EXPECT_EQ(stored.type, "PlayerData");
    // The text is compared exactly, so member order and spacing count too. The null in rover's
    // slots holds the place of the empty slot 0 and keeps rocket-big in slot 1.
    EXPECT_EQ(
        stored.value,
        R"({"ratedGame":true,"nickname":"","levelReached":3,"coins":120,"completedTutorialSteps":[],)"
        R"("vehicles":["buggy","rover"],"equippedVehicle":"rover","EquippedRockets":{"rover":[null,"rocket-big"]},)"
        R"("LevelStars":{"1":3,"2":1}})");
    EXPECT_EQ(PlayerData().OnChanged.handlerCount(), 0u);
    // Instance is the very adapter the store uses, which lets a test below call write() on it
    // without going through the store.
    EXPECT_EQ(PlayerDataSaveType::Instance, &store.types().get<PlayerData>());
    EXPECT_EQ(VehiclePropertiesSaveType::Instance, &store.types().get<const VehicleProperties*>());
}

TEST_F(PlayerDataSaveTypeTest, LoadedReferencesAreTheContentsOwnRecords) {
    store.save("playerData", fullRecord());
    const PlayerData loaded = *store.tryLoad<PlayerData>("playerData");
    EXPECT_TRUE(loaded.RatedGame());
    EXPECT_EQ(loaded.LevelReached(), 3);
    EXPECT_EQ(loaded.Coins(), 120);
    // Pointers are compared here, so a copy of a vehicle with equal contents would fail.
    EXPECT_EQ(loaded.vehicles, (std::vector<const VehicleProperties*>{vehicle("buggy"), vehicle("rover")}));
    EXPECT_EQ(loaded.EquippedVehicle(), vehicle("rover"));
    EXPECT_EQ(loaded.EquippedRockets, (std::map<const VehicleProperties*, PlayerData::RocketSlots>{
                                          {vehicle("rover"), {nullptr, rocket("rocket-big")}}}));
    EXPECT_EQ(loaded.LevelStars, (std::map<std::int32_t, std::int32_t>{{1, 3}, {2, 1}}));
    EXPECT_EQ(loaded.OnChanged.handlerCount(), 0u);
    EXPECT_TRUE(warnings.lines.empty()) << warnings.text();
}

TEST_F(PlayerDataSaveTypeTest, MissingMembersKeepDefaultsAreNamedAndOtherNamesAreSkipped) {
    // Two members are usable: coins has a value and the null nickname reads as empty. The key
    // levelstars differs from LevelStars in case only and is skipped like seq and padding.
    storeText(R"({"coins":7,"seq":12,"padding":{"deep":[1,2]},"levelstars":{"1":3},"nickname":null})");
    const PlayerData loaded = *store.tryLoad<PlayerData>("playerData");
    EXPECT_EQ(loaded.Coins(), 7);
    EXPECT_EQ(loaded.LevelReached(), 1);
    EXPECT_FALSE(loaded.RatedGame());
    EXPECT_TRUE(loaded.LevelStars.empty()) << "member names are matched exactly";
    EXPECT_TRUE(loaded.vehicles.empty());
    EXPECT_EQ(loaded.EquippedVehicle(), nullptr);
    // All seven absent members are named together in a single warning, not in one line each.
    ASSERT_EQ(warnings.lines.size(), 1u) << warnings.text();
    for (const char* missing :
         {"ratedGame: missing", "levelReached: missing", "completedTutorialSteps: missing", "vehicles: missing",
          "equippedVehicle: missing", "EquippedRockets: missing", "LevelStars: missing"})
        EXPECT_NE(warnings.lines[0].find(missing), std::string::npos) << missing << "\n" << warnings.lines[0];
    EXPECT_EQ(warnings.lines[0].find("coins"), std::string::npos) << warnings.lines[0];
    EXPECT_EQ(warnings.lines[0].find("nickname"), std::string::npos) << "a null nickname is the empty one";

    warnings.lines.clear();
    store.save("playerData", fullRecord());
    EXPECT_TRUE(store.tryLoad<PlayerData>("playerData").has_value());
    EXPECT_TRUE(warnings.lines.empty()) << "a whole record loads quietly\n" << warnings.text();
}

TEST_F(PlayerDataSaveTypeTest, StoredSlotArrayKeepsItsLengthWhenTheMountCountDiffers) {
    // Rover has two mounts but the stored array has one entry. Reading the slots afterwards
    // returns that one entry and does not pad it to two.
    storeText(R"({"vehicles":["rover"],"equippedVehicle":"rover","EquippedRockets":{"rover":["rocket-small"]}})");
    PlayerData loaded = *store.tryLoad<PlayerData>("playerData");
    EXPECT_EQ(loaded.GetCurrentVehicleRocketsRaw(), (PlayerData::RocketSlots{rocket("rocket-small")}));
}

TEST_F(PlayerDataSaveTypeTest, NamesTheContentNoLongerHasAreDroppedWithAWarning) {
    PlayerData withBuggy = fullRecord();  // owns buggy and rover; rover has rocket-big in slot 1
    // Equips the vehicle that is about to disappear, so that loading has to choose another one.
    withBuggy.setEquippedVehicle(vehicle("buggy"));
    // Written into the map directly, because EquipRocket() would throw for buggy, which has no
    // mounts.
    withBuggy.EquippedRockets[vehicle("buggy")] = {rocket("rocket-small")};
    store.save("playerData", withBuggy);

    // The text was saved under the old content and is now read under the new one. From here
    // vehicle() finds the new content's records, which are the ones the loaded record must point
    // to.
    use(test::loadContentWithoutBuggyAndBigRocket());
    const PlayerData loaded = *store.tryLoad<PlayerData>("playerData");
    EXPECT_EQ(loaded.vehicles, (std::vector<const VehicleProperties*>{vehicle("rover")}));
    EXPECT_EQ(loaded.EquippedVehicle(), vehicle("rover")) << "falls back to the first owned vehicle left";
    EXPECT_EQ(loaded.EquippedRockets,
              (std::map<const VehicleProperties*, PlayerData::RocketSlots>{{vehicle("rover"), {nullptr, nullptr}}}))
        << "a lost rocket empties its slot; the slots keep their places";
    EXPECT_EQ(loaded.Coins(), 120);
    const std::string log = warnings.text();
    for (const char* expected :
         {"vehicles[0]: the content has no VehicleProperties \"buggy\"", "equippedVehicle: equipping \"rover\" instead",
          "EquippedRockets.buggy: the content has no VehicleProperties \"buggy\"",
          "EquippedRockets.rover[1]: the content has no RocketProperties \"rocket-big\""}) {
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
    }
}

TEST_F(PlayerDataSaveTypeTest, LostEquippedVehicleWithNothingLeftLeavesNoneEquipped) {
    // The only owned vehicle is unknown to the content, so the fallback to the first owned vehicle
    // finds nobody and the result is null.
    storeText(R"({"vehicles":["scooter"],"equippedVehicle":"scooter","completedTutorialSteps":["gameStart"]})");
    const PlayerData loaded = *store.tryLoad<PlayerData>("playerData");
    EXPECT_TRUE(loaded.vehicles.empty());
    EXPECT_EQ(loaded.EquippedVehicle(), nullptr);
    EXPECT_TRUE(loaded.CompletedTutorialSteps().empty());
    EXPECT_NE(warnings.text().find("completedTutorialSteps[0]: the content has no TutorialStep \"gameStart\""),
              std::string::npos)
        << warnings.text();
}

TEST_F(PlayerDataSaveTypeTest, BadMembersAreNamedAndEveryGoodMemberIsKept) {
    struct Case {
        const char* bad;    // merged over a whole record
        const char* named;  // what the warning names
    };
    // Each entry damages one member, by a wrong type or by a bad value inside it. 4294967296 is 2
    // to the power 32, which a plain cut to 32 bits would turn into 0. The keys "1x" and "" check
    // that a level key must be a whole number from end to end, so "1x" is not taken as 1.
    const Case cases[] = {
        {R"({"ratedGame":1})", "ratedGame"},
        {R"({"nickname":3})", "nickname"},
        {R"({"coins":"many"})", "coins"},
        {R"({"levelReached":4294967296})", "levelReached"},
        {R"({"coins":2.5})", "coins"},
        {R"({"completedTutorialSteps":{}})", "completedTutorialSteps"},
        {R"({"vehicles":"rover"})", "vehicles"},
        {R"({"vehicles":["rover",null]})", "vehicles[1]"},
        {R"({"equippedVehicle":7})", "equippedVehicle"},
        {R"({"EquippedRockets":[]})", "EquippedRockets"},
        {R"({"EquippedRockets":{"rover":"rocket-small"}})", "EquippedRockets.rover"},
        {R"({"EquippedRockets":{"rover":[true]}})", "EquippedRockets.rover[0]"},
        {R"({"LevelStars":[3]})", "LevelStars"},
        {R"({"LevelStars":{"one":3}})", "LevelStars.one"},
        {R"({"LevelStars":{"1x":3}})", "LevelStars.1x"},
        {R"({"LevelStars":{"":3}})", "LevelStars."},
        {R"({"LevelStars":{"1":"3"}})", "LevelStars.1"},
    };
    const PlayerDataSaveType& type = *PlayerDataSaveType::Instance;
    const json whole = type.write(fullRecord());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bad);
        warnings.lines.clear();
        json damaged = whole;
        // update() replaces whole top-level members and does not merge inside them, so the bad
        // value stands alone in its member and the other members stay as written.
        damaged.update(json::parse(c.bad));
        storeText(damaged.dump());
        const std::optional<PlayerData> loaded = store.tryLoad<PlayerData>("playerData");
        ASSERT_TRUE(loaded.has_value());
        ASSERT_EQ(warnings.lines.size(), 1u) << warnings.text();
        // The colon ends the path, so a warning about vehicles[1] cannot pass for one about
        // vehicles as a whole.
        EXPECT_NE(warnings.lines[0].find(std::string(c.named) + ":"), std::string::npos) << warnings.lines[0];

        // Every other member is as it was saved; the bad one lost only what was bad.
        const json reloaded = type.write(*loaded);
        // Each bad text holds a single member, so its first key is the one to leave out of the
        // comparison.
        const std::string badMember = json::parse(c.bad).begin().key();
        for (const auto& [name, value] : whole.items()) {
            if (name == badMember) continue;
            EXPECT_EQ(reloaded.at(name), value) << name;
        }
    }
    // Good entries beside a bad one in the same member stay.
    warnings.lines.clear();
    // The 5 and the key "x" are dropped one by one; the vehicles around the 5 close up and keep
    // their order.
    storeText(R"({"vehicles":["buggy",5,"rover"],"LevelStars":{"1":3,"x":2,"2":1}})");
    const PlayerData mixed = *store.tryLoad<PlayerData>("playerData");
    EXPECT_EQ(mixed.vehicles, (std::vector<const VehicleProperties*>{vehicle("buggy"), vehicle("rover")}));
    EXPECT_EQ(mixed.LevelStars, (std::map<std::int32_t, std::int32_t>{{1, 3}, {2, 1}}));
}

TEST_F(PlayerDataSaveTypeTest, RecordThatIsNotAnObjectIsUnreadable) {
    // These are all valid JSON, so it is the record's own check that rejects them. Unlike a bad
    // member, a wrong outer type yields no record at all.
    for (const char* text : {"[1,2]", "7", "\"rover\"", "null"}) {
        warnings.lines.clear();
        storeText(text);
        EXPECT_FALSE(store.tryLoad<PlayerData>("playerData").has_value()) << text;
        ASSERT_EQ(warnings.lines.size(), 1u) << text << "\n" << warnings.text();
        EXPECT_NE(warnings.lines[0].find("\"playerData\""), std::string::npos) << warnings.lines[0];
        EXPECT_NE(warnings.lines[0].find("must be a JSON object"), std::string::npos) << warnings.lines[0];
    }
}

TEST_F(PlayerDataSaveTypeTest, VehicleReferencesAreStoredAsNames) {
    store.save("vehicle", vehicle("buggy"));
    EXPECT_EQ(store.readRaw("vehicle")->value, R"("buggy")");
    EXPECT_EQ(store.load<const VehicleProperties*>("vehicle", nullptr), vehicle("buggy"));
    // The type is spelled out because nullptr alone would be deduced as its own type and not as a
    // vehicle pointer.
    store.save<const VehicleProperties*>("vehicle", nullptr);
    // A stored null is a value of its own: it comes back as null, and the fallback rover is not
    // used.
    EXPECT_EQ(store.load<const VehicleProperties*>("vehicle", vehicle("rover")), nullptr);

    store.writeRaw("vehicle", StoredValue{"VehicleProperties", R"("scooter")"});
    // A name the content does not know counts as a failed load, so here the fallback is returned.
    EXPECT_EQ(store.load<const VehicleProperties*>("vehicle", vehicle("rover")), vehicle("rover"));
    store.writeRaw("vehicle", StoredValue{"VehicleProperties", R"({"name":"rover","price":0})"});
    EXPECT_FALSE(store.tryLoad<const VehicleProperties*>("vehicle").has_value());
    // Two warnings in all, one for each bad value, so saving and loading the null above gave none.
    ASSERT_EQ(warnings.lines.size(), 2u) << warnings.text();
    EXPECT_NE(warnings.lines[0].find("no vehicle \"scooter\""), std::string::npos) << warnings.lines[0];
    EXPECT_NE(warnings.lines[1].find("expected a vehicle's asset name"), std::string::npos) << warnings.lines[1];
}

}  // namespace
}  // namespace gr
