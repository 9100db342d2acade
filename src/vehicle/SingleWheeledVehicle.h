#pragma once
// A vehicle on a single wheel that pushes its body towards the normal of the
// surface its wheel stands on, every physics step while the wheel is down.
#include <optional>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/physics/Collision2D.h"
#include "vehicle/Vehicle.h"

namespace gr {

class SingleWheeledVehicle : public Vehicle {
public:
    // The last contact reported by the wheel's stay event.
    std::optional<Collision2D> lastCollision;
    // Gain of the balancing law.
    float maxStabilizationForce = 20000.0f;

    SingleWheeledVehicle() = default;

    // The first wheel's wheelOnGround.
    bool WheelOnGround() const;

    void Start() override;
    void FixedUpdate() override;

    // Template fields: the vehicle's, maxStabilizationForce.
    static std::vector<Field> fields();

private:
    void BalanceRotation();

    Subscription staySubscription_;
};
GR_COMPONENT(SingleWheeledVehicle, "SingleWheeledVehicle");

}  // namespace gr
