#pragma once
// A power-up pick-up (speed, gas, jump, rockets, shield). Its record says
// which kind it is and how long its meter runs.
#include "bodies/Collectable.h"

namespace gr {

class PowerUp : public Collectable {
public:
    PowerUp() = default;
    PowerUp(const PowerUp&) = default;

    // The record as a power-up's, or null when it is another kind.
    const PowerUpProperties* powerUpProperties() const { return dynamic_cast<const PowerUpProperties*>(properties); }
};

GR_COMPONENT(PowerUp, "PowerUp");

}  // namespace gr
