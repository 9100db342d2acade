/*
 * Balances the body by overwriting its angular velocity on each physics step. Landings drive the
 * gain: a wheel landing starts a coroutine that raises CurrentRotationSpeed along the curve, and
 * FixedUpdate uses whatever value it has reached. Until the first landing the gain is 0, so the
 * balancing sets a spin of zero.
 */
#include "vehicle/OneWheeler.h"

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Joint2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "vehicle/VehicleFieldCodecs.h"
#include "vehicle/VehicleProperties.h"

namespace gr {

std::vector<Field> OneWheeler::fields() {
    return Field::extend(Vehicle::fields(),
                         {field("curve", &OneWheeler::curve), field("MaxRotationSpeed", &OneWheeler::MaxRotationSpeed)});
}

void OneWheeler::Start() {
    Vehicle::Start();
    landedSubscription_ = wheels.OnLandedWithAnyWheel.subscribe([this](const Collision2D&) { StabilizeOverTime(); });
    // Every landing of the wheel counts as a contact of the body: overturn
    // check and hit.
    if (!wheels.wheels.empty()) {
        if (Wheel* wheel = wheels.wheels.front().get()) {
            wheelLandSubscription_ =
                wheel->OnWheelLand.subscribe([this](const Collision2D& c) { Vehicle::OnCollisionEnter2D(c); });
        }
    }
}

void OneWheeler::StabilizeOverTime() {
    // One ramp at a time: a landing during a ramp neither restarts it nor adds a second one that
    // would write the same gain.
    if (busy) return;
    busy = true;
    StartCoroutine(stabilizeRoutine());
}

Routine OneWheeler::stabilizeRoutine() {
    // The ramp runs while t is below the value of the curve's last key.
    const float end = curve.empty() ? 0.0f : curve.keys().back().value;
    float t = 0.0f;
    // With a last key value of 1 the ramp lasts about one second, and a curve value of 0.5 on the
    // way gives half of MaxRotationSpeed. An empty curve skips the loop and goes straight to full
    // gain.
    while (t < end) {
        t += Time::deltaTime();
        CurrentRotationSpeed = curve.Evaluate(t) * MaxRotationSpeed;
        co_await NextFrame();
    }
    CurrentRotationSpeed = MaxRotationSpeed;
    busy = false;
}

void OneWheeler::RotateToDirection(Vector2 direction, Vector2 Axis) {
    Rigidbody2D* body = rb.get();
    if (body == nullptr) return;
    const float c = Vector2::cross(direction, Axis);
    // Replaces the present spin instead of adding to it. For unit vectors c is the sine of the
    // angle between them, so the turn slows as they line up: a sine of 0.1, a step of 0.02 s and a
    // gain of 30000 give a speed of 60.
    body->setAngularVelocity(-c * Time::fixedDeltaTime() * CurrentRotationSpeed);
}

void OneWheeler::RotateWithForce(Vector2 targetPosition, Vector2 Axis) {
    Rigidbody2D* body = rb.get();
    if (body == nullptr) return;
    RotateToDirection((targetPosition - body->position()).normalized(), Axis);
}

void OneWheeler::FixedUpdate() {
    if (wheels.wheels.empty()) return;
    const Wheel* wheel = wheels.wheels.front().get();
    if (wheel == nullptr) return;
    const Vector2 up(upDirection());
    const DistanceJoint2D* hook = wheel->distanceJoint.get();
    if (hook == nullptr) {
        RotateToDirection({0.0f, 1.0f}, up);
        return;
    }
    const Rigidbody2D* planet = hook->connectedBody();
    // While the hook is off, as in a jump, the body keeps the spin it has.
    if (!hook->enabled() || planet == nullptr || rb.get() == nullptr) return;
    const Vector2 p = planet->position();
    const Vector2 b = rb->position();
    // How far the planet's centre lies along the body's up axis. For an upright body 5 units above
    // the centre f is -5, so -up is the axis to aim; it already points at the planet and the turn
    // is zero.
    const float f = up.x * (p.x - b.x) + up.y * (p.y - b.y);
    if (f < 0.5f) {
        RotateWithForce(p, -up);
    } else if (f > 0.5f) {
        RotateWithForce(p, up);
    }
}

void OneWheeler::DetectOverturn(const Collision2D& collision) {
    overturnValue = computeOverturnValue(collision);
    const float ratio = vehicleProperties != nullptr ? vehicleProperties->overturnRatio : 0.5f;
    if (overturnValue > ratio && !isOverturned) {
        isOverturned = true;
        InvokeOnOverturnStarted(collision);
    } else {
        isOverturned = false;
    }
}

}  // namespace gr
