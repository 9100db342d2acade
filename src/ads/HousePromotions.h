#pragma once
// What the house advertisements promote: something real in this game that
// the player has not got yet. In turn, whichever apply now:
//   - the first vehicle in shop order the player does not own, with its
//     photo, its description and its price (or the level that unlocks it);
//   - the next level after the one being played (or the reached one), with
//     its planets and diamonds;
//   - a rocket dearer than any fitted to the current vehicle (one with
//     rocket mounts), in the rockets shop.
// When none applies (everything owned, the last level reached), a thank-you
// for playing.
#include <cstddef>
#include <vector>

#include "ads/HouseAdvertising.h"

namespace gr {

class Database;
class PlayerData;

class HousePromotions {
public:
    // Everything that applies now, in the order they take turns; `playing`
    // is the level being played (0 outside a level).
    static std::vector<HousePromotion> available(const Database& database, const PlayerData& player, int playing);
    // The thank-you shown when nothing applies.
    static HousePromotion thanks();

    // The next promotion in turn, from the data manager's database and
    // player (the thank-you without them).
    HousePromotion next();

private:
    std::size_t turn_ = 0;
};

}  // namespace gr
