#pragma once
// What a shop shows for an item (a vehicle or a rocket) from the unlock
// table: with r the player's reached level, u the item's unlock level and
// w the database's levelsBeforeItemMetadataReveal, an item is locked while
// r < u; a locked item within w levels of its unlock (r + w >= u) is "out
// of stock" (the shop tells what it is), one further off is "unavailable
// yet" (the shop tells nothing about it). From r = u on it is on sale.
#include <cstdint>
#include <string>

namespace gr {

class Database;

enum class ShopItemState { Owned, OutOfStock, Unavailable, Buyable };

struct ItemAvailability {
    bool locked = false;
    bool outOfStock = false;  // locked, but within the reveal window
};

// The item's availability from its unlock level; an item the unlock table
// does not list is a KeyNotFoundError naming it (the content check makes
// sure every vehicle and rocket has an entry).
ItemAvailability availabilityOf(const std::string& itemName, std::int32_t levelReached, const Database& database);
// The state a shop shows, owned items first.
ShopItemState shopItemState(bool owned, const ItemAvailability& availability);

}  // namespace gr
