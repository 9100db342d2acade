// The database's two purchase queries and its layer matrix.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "level/Database.h"
#include "level/IPlayerInventory.h"
#include "vehicle/RocketProperties.h"
#include "vehicle/VehicleProperties.h"

namespace gr {
namespace {

// Stands in for the player record until it exists.
class FakeInventory : public IPlayerInventory {
public:
    // The query results hang on these four values alone, so a test sets up a player by assigning
    // to them directly.
    std::int32_t coins = 0;
    std::int32_t levelReached = 1;
    std::vector<const VehicleProperties*> owned;
    std::vector<const RocketProperties*> fitted;

    std::int32_t Coins() const override { return coins; }
    std::int32_t LevelReached() const override { return levelReached; }
    bool OwnsVehicle(const VehicleProperties& v) const override {
        // Ownership goes by address, not by name or price. The owned list must therefore point at
        // the same objects that database.vehicles holds; an equal copy would not count.
        return std::find(owned.begin(), owned.end(), &v) != owned.end();
    }
    std::vector<const RocketProperties*> GetCurrentVehicleRockets() const override { return fitted; }
};

class PurchaseQueries : public ::testing::Test {
protected:
    // The starting state leaves the unlock level as the only thing that decides: the rover is
    // owned, the small rocket is fitted, and 1000 coins cover both the buggy at 300 and the big
    // rocket at 250. The database and the player hold addresses of this fixture's own members, so
    // changing a price in a test is seen by the queries at once. Googletest builds a new fixture
    // for each test, so no change carries over.
    PurchaseQueries() {
        rover.name = "rover";
        rover.price = 0;
        buggy.name = "buggy";
        buggy.price = 300;
        small.name = "small";
        small.price = 100;
        big.name = "big";
        big.price = 250;
        database.vehicles = {&rover, &buggy};
        database.rockets = {&small, &big};
        database.ItemUnlockLevels.Add("rover", 1);
        database.ItemUnlockLevels.Add("buggy", 3);
        database.ItemUnlockLevels.Add("small", 1);
        database.ItemUnlockLevels.Add("big", 3);
        player.owned = {&rover};
        player.fitted = {&small};
        player.coins = 1000;
    }
    VehicleProperties rover, buggy;
    RocketProperties small, big;
    Database database;
    FakeInventory player;
};

TEST_F(PurchaseQueries, ItemUnlockingAtTheReachedLevelCountsOnlyOneLevelLater) {
    // The small rocket unlocks at level 1 but costs the same 100 as the fitted one, which leaves
    // the big rocket as the only candidate.
    player.levelReached = 3;  // equals both unlock levels: buyable in the shops, but no indicator
    EXPECT_FALSE(database.CanBuyAnyVehicle(player));
    EXPECT_FALSE(database.CanBuyAnyBetterRocket(player));
    player.levelReached = 4;
    EXPECT_TRUE(database.CanBuyAnyVehicle(player));
    EXPECT_TRUE(database.CanBuyAnyBetterRocket(player));
}

TEST_F(PurchaseQueries, CoinsBelowEveryPriceMeanNothingToBuy) {
    player.levelReached = 10;
    player.coins = 99;
    player.owned.clear();
    player.fitted.clear();
    // The rover starts out free, and with the owned list cleared it would be affordable at 99
    // coins.
    rover.price = 100;
    EXPECT_FALSE(database.CanBuyAnyVehicle(player));
    EXPECT_FALSE(database.CanBuyAnyBetterRocket(player));
    player.coins = 300;  // exactly the buggy's price is enough
    EXPECT_TRUE(database.CanBuyAnyVehicle(player));
}

TEST_F(PurchaseQueries, OwnedVehiclesAreNotForSale) {
    player.levelReached = 10;
    // Coins and level would allow the buggy, so only ownership can turn the answer to false.
    player.owned = {&rover, &buggy};
    EXPECT_FALSE(database.CanBuyAnyVehicle(player));
}

TEST_F(PurchaseQueries, ABetterRocketCostsStrictlyMoreThanTheDearestFitted) {
    player.levelReached = 10;
    player.fitted = {&small, nullptr, &big};  // empty slots are ignored
    EXPECT_FALSE(database.CanBuyAnyBetterRocket(player));
    big.price = 100;  // now the dearest fitted is 100 and nothing is dearer than the other at 100
    small.price = 100;
    EXPECT_FALSE(database.CanBuyAnyBetterRocket(player));
    // One coin above the fitted 100 is enough to count as better.
    big.price = 101;
    player.fitted = {&small};
    EXPECT_TRUE(database.CanBuyAnyBetterRocket(player));
}

TEST_F(PurchaseQueries, WithNoRocketFittedAnyAffordableUnlockedRocketIsBetter) {
    // Level 2 is past the small rocket's unlock level 1 but not past the big one's 3, so the true
    // answer must come from the small rocket.
    player.levelReached = 2;
    player.fitted.clear();
    EXPECT_TRUE(database.CanBuyAnyBetterRocket(player));
}

TEST_F(PurchaseQueries, AnItemWithoutUnlockEntryIsNeverCounted) {
    player.levelReached = 10;
    // The buggy and the big rocket are otherwise purchasable here, so the missing entry is what
    // rules them out.
    database.ItemUnlockLevels.Remove("buggy");
    database.ItemUnlockLevels.Remove("big");
    EXPECT_FALSE(database.CanBuyAnyVehicle(player));
    EXPECT_FALSE(database.CanBuyAnyBetterRocket(player));
}

TEST(DatabaseLayers, CollisionMatrixIsReadBothWaysAndGuardsItsRange) {
    Database database;
    // Each row is a bit mask with one bit per other layer. A pair is entered in both rows, so that
    // it reads the same in either order.
    database.layerCollisionMatrix[Layers::VEHICLE] |= 1u << Layers::PLANET;
    database.layerCollisionMatrix[Layers::PLANET] |= 1u << Layers::VEHICLE;
    EXPECT_TRUE(database.LayersCollide(Layers::VEHICLE, Layers::PLANET));
    EXPECT_TRUE(database.LayersCollide(Layers::PLANET, Layers::VEHICLE));
    // The planet row holds only the vehicle bit.
    EXPECT_FALSE(database.LayersCollide(Layers::PLANET, Layers::PLANET));
    // A 32-bit row has room for layers 0 to 31, so -1 and 32 are the nearest values outside.
    // Shifting by them would be undefined, hence the plain false.
    EXPECT_FALSE(database.LayersCollide(-1, Layers::PLANET));
    EXPECT_FALSE(database.LayersCollide(Layers::VEHICLE, 32));
}

}  // namespace
}  // namespace gr
