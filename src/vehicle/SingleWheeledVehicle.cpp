/*
 * Keeps the body upright on the ground by steering its angular velocity. Start hooks the first
 * wheel's stay event, which stores each contact in lastCollision; on a physics step with that
 * wheel down, BalanceRotation turns the body towards the stored contact's normal. The contact is
 * kept after lift-off, so the WheelOnGround test decides when it counts.
 */
#include "vehicle/SingleWheeledVehicle.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody2D.h"

namespace gr {

std::vector<Field> SingleWheeledVehicle::fields() {
    return Field::extend(Vehicle::fields(),
                         {field("maxStabilizationForce", &SingleWheeledVehicle::maxStabilizationForce)});
}

bool SingleWheeledVehicle::WheelOnGround() const {
    if (wheels.wheels.empty()) return false;
    const Wheel* wheel = wheels.wheels.front().get();
    return wheel != nullptr && wheel->wheelOnGround;
}

void SingleWheeledVehicle::Start() {
    Vehicle::Start();
    if (!wheels.wheels.empty()) {
        if (Wheel* wheel = wheels.wheels.front().get()) {
            staySubscription_ = wheel->OnWheelStay.subscribe([this](const Collision2D& c) { lastCollision = c; });
        }
    }
}

void SingleWheeledVehicle::FixedUpdate() {
    if (WheelOnGround()) BalanceRotation();
}

void SingleWheeledVehicle::BalanceRotation() {
    if (!lastCollision || lastCollision->contactCount() == 0) return;
    Rigidbody2D* body = rb.get();
    if (body == nullptr) return;
    const ContactPoint2D& c = lastCollision->GetContact(0);
    const Collider2D* collider = c.collider();
    if (collider == nullptr) return;
    if (collider->gameObject().layer() == gameObject().layer()) return;
    const Wheel* wheel = wheels.wheels.front().get();
    if (wheel != nullptr && collider == static_cast<const Collider2D*>(wheel->circleCollider.get())) return;
    const Vector2 n = c.normal;
    const Vector2 u(upDirection());
    // The cross product is the sine of the lean: 30 degrees left of the normal gives 0.5, and with
    // a step of 0.02 s the angular velocity drops by 0.5 * 0.02 * 20000 = 200, turning the body
    // back.
    const float k = Vector2::cross(n, u);
    body->setAngularVelocity(body->angularVelocity() - k * Time::fixedDeltaTime() * maxStabilizationForce);
}

}  // namespace gr
