#pragma once
// A 2D rigid body: puts its object under the physics simulation. The step
// writes the body's pose to the object's transform; moving the transform
// (or an ancestor) moves the body at the next sync (the start of the next
// fixed step, or Physics2D::SyncTransforms()).
//
// Units: world units, seconds, degrees and degrees per second, angles
// counter-clockwise positive. The mass is set, not computed from the
// colliders; the colliders only spread it for the rotational inertia.
//
// Settings made before the body exists (on an inactive object or a template)
// are kept and applied when the object becomes active.
#include <cstdint>

#include <vector>

#include "foundation/Vector.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/physics/InstanceState.h"

class b2Body;
struct b2Vec2;

namespace gr {

class PhysicsWorld;
class Collider2D;
class Transform;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

// How AddForce acts: a force over the next fixed step, or an impulse that
// changes the velocity at once.
enum class ForceMode2D { Force = 0, Impulse = 1 };

// In templates: "Dynamic", "Kinematic", "Static", or 0, 1, 2.
template <>
struct FieldCodec<RigidbodyType2D> : CopyByValue {
    static void read(const nlohmann::json& j, RigidbodyType2D& out, TemplateReadContext& ctx);
};

class Rigidbody2D final : public Component {
public:
    // The smallest mass a body keeps: a requested mass below it (the game's
    // "massless" parts ask for 0) becomes this. Box2D itself would turn 0
    // into 1, and much smaller masses make joints to heavy bodies unstable.
    static constexpr float MIN_MASS = 0.0001f;

    Rigidbody2D() = default;
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return bodyType_; }
    void setBodyType(RigidbodyType2D value);
    // A body that is not simulated takes no part in the physics: no motion,
    // contacts, queries or joints. Its transform still moves it.
    bool simulated() const { return simulated_; }
    void setSimulated(bool value);

    // Mass in mass units. Values below MIN_MASS (0 among them) become
    // MIN_MASS; negative or non-finite values are an ArgumentOutOfRangeError.
    // Any other value set is exactly the value read back.
    float mass() const { return mass_; }
    void setMass(float value);

    // Velocity of the centre of mass, world units per second.
    Vector2 velocity() const;
    void setVelocity(Vector2 value);
    // Degrees per second, counter-clockwise positive.
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);

    // Centre of mass in the body's local space. Until set, the centre of the
    // attached colliders (or the body's origin when it has none).
    Vector2 centerOfMass() const;
    void setCenterOfMass(Vector2 localPoint);
    Vector2 worldCenterOfMass() const;

    // The body's origin (its object's position) and rotation in degrees.
    // Setting them moves the body and its transform at once.
    Vector2 position() const;
    void setPosition(Vector2 value);
    float rotation() const;
    void setRotation(float degrees);

    // Linear and angular damping (Box2D's damping, per second).
    float drag() const { return drag_; }
    void setDrag(float value);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float value);
    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float value);

    // Force mode: acts over the next fixed step (forces added between two
    // steps add up). Impulse mode: changes the velocity now. Only dynamic
    // bodies respond.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vector2 force, Vector2 worldPosition, ForceMode2D mode = ForceMode2D::Force);

    bool IsAwake() const;
    void WakeUp();

    // Template fields: bodyType, simulated, mass, drag, angularDrag,
    // gravityScale.
    static std::vector<Field> fields();

    // Bumped whenever any Rigidbody2D is enabled, disabled, gets its Box2D
    // body or goes: a collider's search for its body is remembered while this
    // and Transform::hierarchyVersion() stay the same.
    static std::uint64_t presenceVersion() { return presenceVersion_; }

private:
    friend class PhysicsWorld;
    friend class Collider2D;
    friend class Joint2D;

    struct Runtime {
        PhysicsWorld* world = nullptr;
        b2Body* body = nullptr;
        Transform* transform = nullptr;  // the object's, kept for the per-step loops
        int index = -1;                  // in the world's list of live bodies
        std::uint64_t syncedVersion = 0;
        int depth = 0;
        bool wasAwake = true;
        // Another Rigidbody2D came first on the object; this one stays inert.
        bool duplicate = false;
        // Bumped whenever the mass data changes, so joint springs follow.
        std::uint32_t massRevision = 0;
    };

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void createBody();
    void applyMass();
    void applyEnabled();
    void releaseJoints();
    void detachColliders();
    void recordTransform();
    // Teleports the body, waking what it leaves and what it meets.
    void moveBody(const b2Vec2& position, float radians);
    b2Body* body() const { return rt_->body; }

    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    bool simulated_ = true;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float gravityScale_ = 1.0f;
    bool useCustomCenterOfMass_ = false;
    Vector2 centerOfMass_;
    // Velocities set while there is no body yet.
    Vector2 velocity_;
    float angularVelocity_ = 0.0f;
    InstanceState<Runtime> rt_;
    static inline std::uint64_t presenceVersion_ = 0;
};

GR_COMPONENT(Rigidbody2D, "Rigidbody2D");

}  // namespace gr
