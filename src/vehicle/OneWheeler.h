#pragma once
// A vehicle balanced on one wheel: every physics step it turns its body away
// from the planet its wheel is hooked to (or upright in the world when it has
// no hook), with a turning gain that ramps up after every landing.
#include <vector>

#include "foundation/AnimationCurve.h"
#include "foundation/Vector.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Routine.h"
#include "vehicle/Vehicle.h"

namespace gr {

class OneWheeler : public Vehicle {
public:
    // Gain ramp after a landing: value (0 to 1) over seconds.
    AnimationCurve curve;
    // True while a ramp runs.
    bool busy = false;
    // The present turning gain; 0 until the first ramp.
    float CurrentRotationSpeed = 0.0f;
    // The gain at the end of a ramp.
    float MaxRotationSpeed = 30000.0f;

    OneWheeler() = default;

    // Turns `Axis` (a body direction) towards the unit vector from the body
    // to `targetPosition`, at a rate proportional to the sine between them.
    void RotateWithForce(Vector2 targetPosition, Vector2 Axis);

    void Start() override;
    void FixedUpdate() override;
    // Raises OnOverturnStarted on the way into an overturn; never times out.
    void DetectOverturn(const Collision2D& collision) override;

    // Template fields: the vehicle's, curve, MaxRotationSpeed.
    static std::vector<Field> fields();

private:
    void RotateToDirection(Vector2 direction, Vector2 Axis);
    void StabilizeOverTime();
    Routine stabilizeRoutine();

    Subscription landedSubscription_;
    Subscription wheelLandSubscription_;
};
GR_COMPONENT(OneWheeler, "OneWheeler");

}  // namespace gr
