#include "level/Attractor.h"

#include "foundation/Constants.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Rigidbody2D.h"

namespace gr {

void Attractor::SetMass(float mass) { multiplier = Constants::G * mass * mass; }

void Attractor::Attract(Rigidbody2D& body) {
    const Vector3 centre = transform().position();
    const Vector2 d = Vector2{centre.x, centre.y} - body.position();
    const float s = d.sqrMagnitude();
    // At the centre there is no direction to pull in. Below the vector
    // library's normalising limit the direction is lost as well, and the
    // inverse square would grow without bound.
    const Vector2 direction = d.normalized();
    if (s == 0.0f || direction == Vector2::zero()) return;
    forceMagnitude = multiplier * body.mass() / s;
    force = direction * forceMagnitude;
    body.AddForce(force);
}

float Attractor::GetForceTo(const Rigidbody2D& body) const {
    const Vector3 centre = transform().position();
    const Vector2 d = Vector2{centre.x, centre.y} - body.position();
    return multiplier * body.mass() / d.sqrMagnitude();
}

void Attractor::OnDestroy() { OnDestroyed.invoke(); }

}  // namespace gr
