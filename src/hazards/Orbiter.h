#pragma once
// Keeps a body on a circular path around its owner planet, spins it (or
// turns it to face its motion), and lets it go when anything on another
// layer hits it: the body becomes a free dynamic body pulled by the planets.
// The level makes one per asteroid; UFOs use the same orbit rules.
//
// Orbiting, each physics step: the point one degree further round the owner
// (clockwise when `orbitClockwise`) is the aim, and the velocity is
// orbitSpeed x (unit vector to the aim) x the fixed step.
#include <vector>

#include "foundation/Vector.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"

namespace gr {

class Rigidbody2D;
class ScriptableOrbiter;

class Orbiter : public Behaviour {
public:
    // Orbit speed factor, drawn at SetUp from the record's range.
    float orbitSpeed = 0.0f;
    // The record's rotateClockwise: the direction of the orbit.
    bool orbitClockwise = false;
    // Spin direction, drawn at SetUp.
    bool rotateClockwise = false;
    // Turn the body every frame instead of spinning it.
    bool rotateTowardsDirection = false;
    // With rotateTowardsDirection: underside to the planet instead of facing the motion.
    bool rotate90degrees = false;

    // The planet circled.
    Ref<Transform> owner;
    // The record.
    const ScriptableOrbiter* properties = nullptr;

    // Called once by the level after creating the body: draws the speeds,
    // adds a rigid body when there is none, spins it unless it turns towards
    // its motion, and stores the record, the flags and the planet. Without a
    // record or a planet the body stays put (it logs why).
    virtual void SetUp(const ScriptableOrbiter* properties, GameObject* clusterParent, bool rotateTowardsDirection,
                       bool rotate90degrees);

    // A touch from another layer releases the body for good.
    void OnCollisionEnter2D(const Collision2D& collision) override;
    void Update() override;
    void FixedUpdate() override;

    // pivot + (point - pivot) turned by `angles` degrees about z
    // (counter-clockwise positive).
    static Vector3 RotatePointAroundPivot(Vector3 point, Vector3 pivot, float angles);
    // The velocity of one orbit step: `speed` x the unit vector from
    // `position` to the point `angles` degrees further round `pivot` x the
    // fixed step. Shared with the UFO, which steps by a smaller angle.
    static Vector2 OrbitStepVelocity(Vector3 position, Vector3 pivot, float angles, float speed);
    // The rotation, in degrees, that turns a body's underside to the planet
    // at `pivot` (`towardsPivot`), or its top along `velocity`.
    static float FacingRotation(Vector3 position, Vector3 pivot, Vector2 velocity, bool towardsPivot);

    bool isOrbiting() const { return orbit && isActiveAndEnabled(); }
    Rigidbody2D* body() const { return rb.get(); }

    static std::vector<Field> fields();

protected:
    Ref<Rigidbody2D> rb;
    // True while the body circles.
    bool orbit = true;

private:
    // One orbit step with the given angle.
    void MoveTowardsWithPivot(float angles);
};

GR_COMPONENT(Orbiter, "Orbiter");

}  // namespace gr
