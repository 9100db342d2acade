#pragma once
// A coin: pays its worth once when the vehicle picks it up. The level builds
// coins from a sprite and adds this component with the coin's record.
#include "bodies/Collectable.h"

namespace gr {

class Coin : public Collectable {
public:
    // A coin was picked up: its worth.
    static inline Event<std::int32_t> OnCoinsEarned;

    Coin() = default;
    Coin(const Coin&) = default;

    // The record as a coin's, or null when it is another kind.
    const CoinProperties* coinProperties() const { return dynamic_cast<const CoinProperties*>(properties); }
};

GR_COMPONENT(Coin, "Coin");

}  // namespace gr
