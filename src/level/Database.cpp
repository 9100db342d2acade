/*
 * Answers layer-collision lookups and the two purchase queries, which read coins and reached level
 * from the inventory once, then stop at the first catalogue entry that passes every test, skipping
 * null entries.
 */
#include "level/Database.h"

#include <algorithm>
#include <limits>

#include "level/IPlayerInventory.h"
#include "vehicle/RocketProperties.h"
#include "vehicle/VehicleProperties.h"

namespace gr {

bool Database::LayersCollide(int a, int b) const {
    // Keeps both the array index and the mask's bit number in range.
    if (a < 0 || a >= Layers::COUNT || b < 0 || b >= Layers::COUNT) return false;
    return (layerCollisionMatrix[static_cast<std::size_t>(a)] & ExtensionMethods::ToLayerMask(b)) != 0;
}

// An item without an unlock entry is never counted: the loader reports such
// content, and the indicators must not fail because of it.
bool Database::unlockedBefore(const std::string& itemName, std::int32_t levelReached) const {
    std::int32_t unlockLevel = 0;
    // Strict comparison: an item with unlock level 3 fails at reached level 3 and passes at 4.
    return ItemUnlockLevels.TryGetValue(itemName, unlockLevel) && unlockLevel < levelReached;
}

bool Database::CanBuyAnyVehicle(const IPlayerInventory& player) const {
    const std::int32_t coins = player.Coins();
    const std::int32_t reached = player.LevelReached();
    return std::any_of(vehicles.begin(), vehicles.end(), [&](const VehicleProperties* v) {
        return v != nullptr && !player.OwnsVehicle(*v) && v->price <= coins && unlockedBefore(v->name, reached);
    });
}

bool Database::CanBuyAnyBetterRocket(const IPlayerInventory& player) const {
    const std::int32_t coins = player.Coins();
    const std::int32_t reached = player.LevelReached();
    // Starts below any price, so with nothing fitted the price comparison below holds for every
    // rocket.
    std::int64_t dearestFitted = std::numeric_limits<std::int64_t>::min();
    for (const RocketProperties* fitted : player.GetCurrentVehicleRockets()) {
        if (fitted != nullptr) dearestFitted = std::max<std::int64_t>(dearestFitted, fitted->price);
    }
    // The bar is the dearest fitted rocket: with 100 and 300 fitted, one priced 200 does not
    // count, though it beats the cheaper.
    return std::any_of(rockets.begin(), rockets.end(), [&](const RocketProperties* r) {
        return r != nullptr && r->price <= coins && r->price > dearestFitted && unlockedBefore(r->name, reached);
    });
}

}  // namespace gr
