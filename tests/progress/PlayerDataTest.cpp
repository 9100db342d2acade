// The player record's operations: which change raises OnChanged, rocket
// slots, stars, and the inventory the purchase queries read.
#include "progress/PlayerData.h"

#include <gtest/gtest.h>

#include "foundation/Errors.h"
#include "progress/ProgressFixture.h"
#include "progress/TutorialStep.h"

namespace gr {
namespace {

// Runs the player record's operations on one record with a small content, counting in changed how
// often OnChanged is raised. The handler is subscribed when the fixture is built, and tests reset
// the count or compare it around the calls they check. Plain setters and additions raise the event
// without comparing values, while EquipRocket() and TryUpdateLevelStars() raise it only when
// something stored changes. Rocket slots belong to the equipped vehicle, so one must be equipped
// before they are used, and AddVehicle() does that.
class PlayerDataTest : public ::testing::Test {
protected:
    PlayerDataTest() : changes_(data.OnChanged.subscribe([this] { ++changed; })) {}

    const VehicleProperties& vehicle(const char* name) const { return *content->find<VehicleProperties>(name); }
    const RocketProperties* rocket(const char* name) const { return content->find<RocketProperties>(name); }
    const Level& level(int number) const { return *content->level(number); }

    std::shared_ptr<const Content> content = test::loadMinimalContent();
    PlayerData data;
    int changed = 0;

private:
    // Declared last, so it is built after data and changed, which the subscription uses, and
    // destroyed before them.
    Subscription changes_;
};

TEST_F(PlayerDataTest, FreshRecordHasTheConstructionDefaults) {
    EXPECT_FALSE(data.RatedGame());
    EXPECT_EQ(data.LevelReached(), 1);
    EXPECT_EQ(data.Coins(), 0);
    EXPECT_EQ(data.EquippedVehicle(), nullptr);
    EXPECT_TRUE(data.vehicles.empty());
    EXPECT_TRUE(data.EquippedRockets.empty());
    EXPECT_TRUE(data.LevelStars.empty());
    EXPECT_TRUE(data.CompletedTutorialSteps().empty());
    EXPECT_TRUE(data.GetCurrentVehicleRockets().empty());
}

TEST_F(PlayerDataTest, SettersStoreAndRaiseOnceEvenWhenTheValueIsUnchanged) {
    data.setCoins(0);
    EXPECT_EQ(changed, 1);
    data.setCoins(-5);  // no range check
    EXPECT_EQ(data.Coins(), -5);
    data.setLevelReached(1);
    data.setLevelReached(4);
    EXPECT_EQ(data.LevelReached(), 4);
    data.setRatedGame(false);
    data.setRatedGame(true);
    EXPECT_TRUE(data.RatedGame());
    data.setEquippedVehicle(&vehicle("buggy"));  // ownership is not checked
    EXPECT_EQ(data.EquippedVehicle(), &vehicle("buggy"));
    EXPECT_FALSE(data.OwnsVehicle(vehicle("buggy")));
    // Two calls each for coins, level reached and rated game, plus one for the vehicle, make 7;
    // the reads add nothing.
    EXPECT_EQ(changed, 7);
}

TEST_F(PlayerDataTest, AddVehicleAppendsWithoutDuplicateCheckAndEquips) {
    data.AddVehicle(vehicle("rover"));
    data.AddVehicle(vehicle("buggy"));
    data.AddVehicle(vehicle("rover"));
    EXPECT_EQ(changed, 3);
    EXPECT_EQ(data.vehicles,
              (std::vector<const VehicleProperties*>{&vehicle("rover"), &vehicle("buggy"), &vehicle("rover")}));
    // The last vehicle added is the equipped one, even when it was already owned.
    EXPECT_EQ(data.EquippedVehicle(), &vehicle("rover"));
    EXPECT_TRUE(data.OwnsVehicle(vehicle("buggy")));
}

TEST_F(PlayerDataTest, TutorialStepsAreAppendedAndFoundByIdentity) {
    TutorialStep first;
    TutorialStep lookalike;  // same (empty) name and text, another record
    EXPECT_FALSE(data.IsTutorialCompleted(first));
    data.SetTutorialStepCompleted(first);
    data.SetTutorialStepCompleted(first);
    EXPECT_EQ(changed, 2);
    // Completing the same step twice stores it twice; there is no duplicate check.
    EXPECT_EQ(data.CompletedTutorialSteps().size(), 2u);
    EXPECT_TRUE(data.IsTutorialCompleted(first));
    EXPECT_FALSE(data.IsTutorialCompleted(lookalike));
    EXPECT_EQ(changed, 2);
}

TEST_F(PlayerDataTest, EquipRocketFillsSlotsAndRefusesWhatIsAlreadyThere) {
    data.AddVehicle(vehicle("rover"));
    changed = 0;
    // Returns false and raises nothing, yet it still creates rover's slot array with one empty
    // entry per mount.
    EXPECT_FALSE(data.EquipRocket(nullptr, 1)) << "empty into an empty slot";
    EXPECT_EQ(data.EquippedRockets.at(&vehicle("rover")).size(), 2u) << "the slot array is made on first use";
    EXPECT_TRUE(data.EquipRocket(rocket("rocket-big"), 1));
    EXPECT_FALSE(data.EquipRocket(rocket("rocket-big"), 1));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(data.GetCurrentVehicleRocketsRaw(), (PlayerData::RocketSlots{nullptr, rocket("rocket-big")}));
    // Leaves out empty slots and keeps slot order, so a rocket's position here need not be its
    // slot number.
    EXPECT_EQ(data.GetCurrentVehicleRockets(), (std::vector<const RocketProperties*>{rocket("rocket-big")}));
    EXPECT_TRUE(data.EquipRocket(rocket("rocket-small"), 0));
    EXPECT_EQ(data.GetCurrentVehicleRockets(),
              (std::vector<const RocketProperties*>{rocket("rocket-small"), rocket("rocket-big")}));
    EXPECT_TRUE(data.EquipRocket(nullptr, 0)) << "emptying a filled slot is a change";
    // Three real changes: big into slot 1, small into slot 0, slot 0 emptied. The refused calls
    // added nothing.
    EXPECT_EQ(changed, 3);
}

TEST_F(PlayerDataTest, RawSlotsKeepEmptySlotsAndRawReadRaisesNothing) {
    data.AddVehicle(vehicle("rover"));
    changed = 0;
    EXPECT_EQ(data.GetCurrentVehicleRocketsRaw(), (PlayerData::RocketSlots{nullptr, nullptr}));
    EXPECT_TRUE(data.GetCurrentVehicleRockets().empty()) << "all slots empty";
    // Addresses are compared: the read creates the array in the map and returns a reference to it,
    // so writing through that reference changes the record.
    EXPECT_EQ(&data.GetCurrentVehicleRocketsRaw(), &data.EquippedRockets.at(&vehicle("rover"))) << "the array itself";
    EXPECT_EQ(changed, 0);
}

TEST_F(PlayerDataTest, BadSlotOrNoVehicleFailsAndLeavesTheRecordUnchanged) {
    EXPECT_THROW(data.EquipRocket(rocket("rocket-small"), 0), InvalidOperationError);
    EXPECT_THROW(data.GetCurrentVehicleRocketsRaw(), InvalidOperationError);
    data.AddVehicle(vehicle("rover"));
    changed = 0;
    // Rover has slots 0 and 1, so 2 is the first index past the end.
    for (const int slot : {-1, 2, 100}) {
        EXPECT_THROW(data.EquipRocket(rocket("rocket-small"), slot), ArgumentOutOfRangeError) << slot;
    }
    EXPECT_TRUE(data.EquippedRockets.empty()) << "no slot array was made for the failed calls";
    EXPECT_EQ(changed, 0);
    data.AddVehicle(vehicle("buggy"));  // no rocket mounts
    // With no mounts there is no valid slot, so even 0 is out of range.
    EXPECT_THROW(data.EquipRocket(rocket("rocket-small"), 0), ArgumentOutOfRangeError);
}

TEST_F(PlayerDataTest, LevelStarsKeepTheBestAndTellNeverCompletedFromZero) {
    EXPECT_EQ(data.GetLevelStars(level(1)), std::nullopt);
    data.TryUpdateLevelStars(level(1), 0);
    EXPECT_EQ(data.GetLevelStars(level(1)), 0) << "a first result always stores, even 0";
    EXPECT_EQ(changed, 1);
    struct Case {
        int stars;
        int stored;
        int changes;
    };
    // The cases run in order on one record, with changed already at 1 from the stored 0. The first
    // 2 raises it to 2, the repeated 2 does nothing, 3 raises it to 3, and the lower results after
    // that are ignored.
    for (const Case c : {Case{2, 2, 2}, Case{2, 2, 2}, Case{3, 3, 3}, Case{2, 3, 3}, Case{0, 3, 3}}) {
        data.TryUpdateLevelStars(level(1), c.stars);
        EXPECT_EQ(data.GetLevelStars(level(1)), c.stored) << c.stars;
        EXPECT_EQ(changed, c.changes) << c.stars;
    }
    EXPECT_EQ(data.GetLevelStars(level(2)), std::nullopt);
    EXPECT_EQ(data.LevelStars, (std::map<std::int32_t, std::int32_t>{{1, 3}}));
}

TEST_F(PlayerDataTest, PurchaseQueriesReadTheRecord) {
    const Database& db = content->database();  // unlock levels: rover 1, buggy 2, rocket-small 1, rocket-big 2
    data.AddVehicle(vehicle("rover"));
    data.EquipRocket(rocket("rocket-small"), 0);
    data.setCoins(1000);
    data.setLevelReached(2);
    EXPECT_FALSE(db.CanBuyAnyVehicle(data)) << "buggy unlocks at the reached level: buyable, not new";
    EXPECT_FALSE(db.CanBuyAnyBetterRocket(data));
    // Only levels below the reached one count here: buggy unlocks at 2, which is not below 2 but
    // is below 3.
    data.setLevelReached(3);
    EXPECT_TRUE(db.CanBuyAnyVehicle(data));
    EXPECT_TRUE(db.CanBuyAnyBetterRocket(data));
    data.AddVehicle(vehicle("buggy"));
    EXPECT_FALSE(db.CanBuyAnyVehicle(data)) << "every vehicle owned";
    // Adding buggy equipped it, and it has no mounts, so rover must be equipped again before slot
    // 1 can be filled.
    data.setEquippedVehicle(&vehicle("rover"));
    data.EquipRocket(rocket("rocket-big"), 1);
    EXPECT_FALSE(db.CanBuyAnyBetterRocket(data)) << "the dearest rocket is fitted";
}

}  // namespace
}  // namespace gr
