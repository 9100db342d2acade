/*
 * Works out from the unlock table whether an item is locked and how much a shop may tell about it,
 * then reduces that and ownership to one state.
 */
#include "progress/ShopItemState.h"

#include "foundation/Errors.h"
#include "level/Database.h"

namespace gr {

ItemAvailability availabilityOf(const std::string& itemName, std::int32_t levelReached, const Database& database) {
    std::int32_t unlockLevel = 0;
    if (!database.ItemUnlockLevels.TryGetValue(itemName, unlockLevel)) {
        throw KeyNotFoundError("\"" + itemName + "\" has no entry in the database's ItemUnlockLevels");
    }
    ItemAvailability availability;
    // For unlock level 10 and a window of 3, level 6 is unavailable, 7 to 9 are out of stock, and
    // 10 is unlocked.
    availability.locked = levelReached < unlockLevel;
    // In 64 bits, so a huge reveal window cannot wrap round.
    availability.outOfStock =
        availability.locked &&
        std::int64_t{levelReached} + std::int64_t{database.levelsBeforeItemMetadataReveal} >= unlockLevel;
    return availability;
}

ShopItemState shopItemState(bool owned, const ItemAvailability& availability) {
    if (owned) return ShopItemState::Owned;
    // Has to come before the locked check, since an out of stock item is locked too.
    if (availability.outOfStock) return ShopItemState::OutOfStock;
    if (availability.locked) return ShopItemState::Unavailable;
    return ShopItemState::Buyable;
}

}  // namespace gr
