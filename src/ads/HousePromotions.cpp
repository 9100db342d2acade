/*
 * Works out what is worth advertising to this player and hands it out in rotation. available()
 * derives a fresh list from the database and the player's progress, with at most one vehicle, one
 * level and one rocket. next() calls it each time with the current global data and picks an entry
 * by a running counter, falling back to thanks() when there is no data or nothing to promote.
 */
#include "ads/HousePromotions.h"

#include <algorithm>
#include <string>

#include "level/Database.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/PlayerData.h"
#include "progress/RocketsShop.h"
#include "progress/VehicleSelect.h"
#include "vehicle/RocketProperties.h"
#include "vehicle/VehicleProperties.h"

namespace gr {

namespace {
std::string plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The level that unlocks an item, or 0 when the table has none for it.
std::int32_t unlockLevelOf(const Database& database, const std::string& item) {
    std::int32_t level = 0;
    return database.ItemUnlockLevels.TryGetValue(item, level) ? level : 0;
}

// A price of zero or below reads as "free", never as a number of coins.
std::string priceWords(std::int32_t price) { return price <= 0 ? "free" : std::to_string(price) + " coins"; }
}  // namespace

std::vector<HousePromotion> HousePromotions::available(const Database& database, const PlayerData& player,
                                                       int playing) {
    std::vector<HousePromotion> out;

    // Null entries in the table are passed over, so the iterator can be followed twice below once
    // it is known not to be the end.
    const auto notOwned = std::find_if(database.vehicles.begin(), database.vehicles.end(),
                                       [&](const VehicleProperties* v) { return v && !player.OwnsVehicle(*v); });
    if (notOwned != database.vehicles.end()) {
        const VehicleProperties& v = **notOwned;
        const std::string name = VehicleSelect::displayName(v);
        const std::int32_t unlock = unlockLevelOf(database, v.name);
        // An item's level must be cleared, not just reached: with unlock level 5, a player who has
        // reached 5 is told to clear it, and one at 6 sees the price. An item missing from the
        // table gives 0 and so shows its price once the player has reached level 1.
        const std::string where = unlock >= player.LevelReached()
                                      ? "Clear level " + std::to_string(unlock) + " to unlock it in the VEHICLES shop."
                                      : "Yours for " + priceWords(v.price) + " in the VEHICLES shop.";
        out.push_back({"NEW RIDE: " + name, v.description + "\n\n" + where,
                       "VEHICLES: the " + name + " is waiting for you, " + priceWords(v.price), v.photo.name});
    }

    // Level numbers count from 1 and the table from 0, so the number of this level is also the
    // index of the next: after level 3, levels[3] is level 4. With 10 levels, 10 is out of range
    // and no level is promoted.
    const int after = playing > 0 ? playing : player.LevelReached();
    if (after >= 1 && static_cast<std::size_t>(after) < database.levels.size()) {
        const Level* next = database.levels[static_cast<std::size_t>(after)];
        if (next != nullptr) {
            const std::string number = std::to_string(after + 1);
            out.push_back({"NEXT UP: LEVEL " + number,
                           plural(next->planets.size(), "planet", "planets") + " and " +
                               plural(next->diamonds.size(), "diamond", "diamonds") +
                               " are waiting out there. Collect every diamond, then fly into the portal.",
                           "LEVEL " + number + ": " + plural(next->diamonds.size(), "diamond", "diamonds") +
                               " to find on " + plural(next->planets.size(), "planet", "planets"),
                           "planet-lava"});
        }
    }

    // Rockets only for a vehicle that has somewhere to fit them.
    const VehicleProperties* current = player.EquippedVehicle();
    // Starts below any free rocket's price, so with nothing fitted even a rocket costing 0 counts
    // as better.
    std::int32_t fitted = -1;
    for (const RocketProperties* rocket : player.GetCurrentVehicleRockets()) {
        if (rocket != nullptr) fitted = std::max(fitted, rocket->price);
    }
    // Takes the first dearer rocket in table order, not the dearest. With rockets of 100 and 250
    // fitted, a table of 100, 250, 400, 900 gives the one at 400.
    const auto better = std::find_if(database.rockets.begin(), database.rockets.end(),
                                     [&](const RocketProperties* r) { return r && r->price > fitted; });
    if (current != nullptr && !current->rocketLocations.empty() && better != database.rockets.end()) {
        const RocketProperties& r = **better;
        const std::string name = RocketsShop::DisplayName(r);
        out.push_back({"MORE THRUST: " + name,
                       r.description + "\n\nFit it in the ROCKETS shop for " + priceWords(r.price) + ".",
                       "ROCKETS: fit the " + name + " and fly further, " + priceWords(r.price), r.sprite.name});
    }
    return out;
}

HousePromotion HousePromotions::thanks() {
    return {"THANKS FOR PLAYING!", "Every level has three stars to win: fewer hits, more coins, a faster run.",
            "GRAVITY ROVER: three stars on every level, can you get them all?", "star-filled"};
}

HousePromotion HousePromotions::next() {
    const Database* database = DataAndReferencesManager::database;
    const PlayerData* player = DataAndReferencesManager::playerData.get();
    if (database == nullptr || player == nullptr) return thanks();
    // In a level (or back from one), the level after it.
    const int playing = LevelManager::level != nullptr ? LevelManager::level->index : 0;
    const std::vector<HousePromotion> all = available(*database, *player, playing);
    if (all.empty()) return thanks();
    // The counter runs on while the list may change between calls, so the remainder is taken
    // against the present size: turn 4 gives entry 1 of three, but entry 0 of two. Falling back to
    // the thank-you uses up no turn.
    return all[turn_++ % all.size()];
}

}  // namespace gr
