#pragma once
// A coin: pays its worth once when the vehicle picks it up. The vehicle's
// sensor (a trigger collider on the vehicle layer) draws coins in; a solid
// collider of the vehicle picks them up. The level builds coins from a
// sprite and adds this component with the coin's record.
#include "bodies/Collectable.h"

namespace gr {

class Coin : public Collectable {
public:
    // Seconds a coin takes to fly to the vehicle's sensor.
    static constexpr float DRAW_IN_TIME = 1.0f;

    // A coin was picked up: its worth. Raised after OnCollectablePickUp.
    static inline Event<std::int32_t> OnCoinsEarned;

    Coin() = default;
    Coin(const Coin&) = default;

    // The record as a coin's, or null when it is another kind.
    const CoinProperties* coinProperties() const { return dynamic_cast<const CoinProperties*>(properties); }

    // Drawn in by the vehicle's sensor, picked up by its solid colliders.
    void OnTriggerEnter2D(Collider2D& other) override;
};

GR_COMPONENT(Coin, "Coin");

}  // namespace gr
