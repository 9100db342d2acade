/*
 * Steers a body round its owner by writing its velocity in the physics step and, when asked, its
 * rotation in the frame update. SetUp has to run first, since it fills the body, the planet and
 * the speeds, and both updates return early without a body or a planet. A hit from another layer
 * disables the component and passes the body on to the level's gravity hook.
 */
#include "hazards/Orbiter.h"

#include <cmath>

#include "foundation/Random.h"
#include "hazards/LevelHooks.h"
#include "level/ScriptableOrbiter.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace gr {

namespace {
// The angle of one orbit step, in degrees.
constexpr float ORBIT_STEP_DEGREES = 1.0f;
}  // namespace

std::vector<Field> Orbiter::fields() {
    return {field("orbitSpeed", &Orbiter::orbitSpeed), field("orbitClockwise", &Orbiter::orbitClockwise),
            field("rotateClockwise", &Orbiter::rotateClockwise),
            field("rotateTowardsDirection", &Orbiter::rotateTowardsDirection),
            field("rotate90degrees", &Orbiter::rotate90degrees)};
}

void Orbiter::SetUp(const ScriptableOrbiter* orbiterProperties, GameObject* clusterParent, bool towardsDirection,
                    bool turn90degrees) {
    if (orbiterProperties == nullptr) {
        Log::Error("orbiter \"" + name() + "\": no orbiter record; it stays where it is");
        orbit = false;
        return;
    }
    orbitSpeed = Random::Range(orbiterProperties->orbitSpeed.min, orbiterProperties->orbitSpeed.max);
    orbitClockwise = orbiterProperties->rotateClockwise;
    rotateClockwise = Random::value() > 0.5f;

    rb = GetComponent<Rigidbody2D>();
    if (!rb) rb = gameObject().AddComponent<Rigidbody2D>();
    // A body that turns to face something gets no spin, because Update writes its rotation every
    // frame.
    if (!towardsDirection) {
        const float spin = Random::Range(orbiterProperties->rotationSpeed.min, orbiterProperties->rotationSpeed.max);
        rb->setAngularVelocity(rotateClockwise ? spin : -spin);
    }

    properties = orbiterProperties;
    rotateTowardsDirection = towardsDirection;
    rotate90degrees = turn90degrees;
    owner = clusterParent != nullptr ? &clusterParent->transform() : nullptr;
    if (!owner) {
        Log::Warning("orbiter \"" + name() + "\" (" + properties->name +
                     "): no planet to circle; it stays where it is");
    }
}

Vector3 Orbiter::RotatePointAroundPivot(Vector3 point, Vector3 pivot, float angles) {
    const Vector2 turned = Vector2(point - pivot).rotated(angles);
    // The turn happens in the xy plane alone; the point keeps its own z, so a body at another
    // depth than its planet stays there.
    return {pivot.x + turned.x, pivot.y + turned.y, point.z};
}

// The length of the result does not depend on the orbit's radius: speed 100 with a fixed step of
// 0.02 gives 2 units per second at any distance. The direction runs along the chord to the aim, so
// for a 1 degree step it leans half a degree inward from the tangent.
Vector2 Orbiter::OrbitStepVelocity(Vector3 position, Vector3 pivot, float angles, float speed) {
    const Vector3 aim = RotatePointAroundPivot(position, pivot, angles);
    const Vector3 direction = (aim - position).normalized();
    return Vector2{direction.x, direction.y} * (speed * Time::fixedDeltaTime());
}

// A body at (0, 10) circling the origin gets atan2(-10, 0) = -90, plus 90 = 0: upright, underside
// to the planet. A velocity of (1, 0) gives 0 - 90 = -90, which points the top to the right.
float Orbiter::FacingRotation(Vector3 position, Vector3 pivot, Vector2 velocity, bool towardsPivot) {
    if (towardsPivot) return std::atan2(pivot.y - position.y, pivot.x - position.x) * DEG_PER_RAD + 90.0f;
    return std::atan2(velocity.y, velocity.x) * DEG_PER_RAD - 90.0f;
}

void Orbiter::MoveTowardsWithPivot(float angles) {
    rb->setVelocity(OrbitStepVelocity(transform().position(), owner->position(), angles, orbitSpeed));
}

void Orbiter::FixedUpdate() {
    // While this passes, the velocity is overwritten each physics step, so a push from elsewhere
    // does not last.
    if (!orbit || !owner || !rb) return;
    MoveTowardsWithPivot(orbitClockwise ? ORBIT_STEP_DEGREES : -ORBIT_STEP_DEGREES);
}

void Orbiter::Update() {
    if (!rotateTowardsDirection || !owner || !rb) return;
    rb->setRotation(FacingRotation(transform().position(), owner->position(), rb->velocity(), rotate90degrees));
}

void Orbiter::OnCollisionEnter2D(const Collision2D& collision) {
    const GameObject* other = collision.gameObject();
    if (other == nullptr || other->layer() == gameObject().layer() || !enabled()) return;
    // Stops the orbit steps, which would otherwise overwrite the motion from the hit and from
    // gravity. It also makes later hits return above, and isOrbiting() turns false although
    // `orbit` stays true.
    setEnabled(false);
    if (!rb) return;
    rb->setBodyType(RigidbodyType2D::Dynamic);
    LevelHooks::registerRigidbody(*rb);
}

}  // namespace gr
