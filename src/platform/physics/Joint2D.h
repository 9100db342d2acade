#pragma once
// Joints hold two bodies together: the Rigidbody2D on the joint's own object
// and `connectedBody` (or, when that is null, a fixed point in the world).
//
// A joint acts while it is enabled, its object is active and both bodies
// exist; it is (re)built at the next sync after any of that changes or after
// an anchor, the connected body or `enableCollision` changes. Motor speeds,
// springs, limits and distances change in place. Disabling a joint releases
// the bodies; enabling it again rebuilds it. When the connected body is
// destroyed the joint lets go and waits for a new connected body.
//
// Anchors are in the local space of their body (the connected anchor of a
// joint to the world is a world point). With `autoConfigureConnectedAnchor`
// the connected anchor is computed when the joint is built, so that both
// anchors meet where the joint's own anchor is at that moment.
#include <cstdint>

#include <vector>
#include "foundation/Vector.h"

#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/physics/InstanceState.h"
#include "platform/physics/JointSuspension2D.h"

class b2Body;
class b2Joint;
class b2World;

namespace gr {

class PhysicsWorld;
class Rigidbody2D;

// A joint motor: the speed it drives at (degrees per second) and the largest
// torque it may use to get there.
struct JointMotor2D {
    float motorSpeed = 0.0f;
    float maxMotorTorque = 10000.0f;
    bool operator==(const JointMotor2D&) const = default;
};

// Allowed rotation of the connected body relative to the joint's body, in
// degrees counter-clockwise from their placement when the joint was built.
struct JointAngleLimits2D {
    float min = 0.0f;
    float max = 359.0f;
    bool operator==(const JointAngleLimits2D&) const = default;
};

// In templates, objects of number members that may be left out:
// {"motorSpeed": 90, "maxMotorTorque": 500}, {"dampingRatio": 0.7,
// "frequency": 4, "angle": 90}, {"min": -30, "max": 30}.
template <>
struct FieldCodec<JointMotor2D> : CopyByValue {
    static void read(const nlohmann::json& j, JointMotor2D& out, TemplateReadContext& ctx);
};
template <>
struct FieldCodec<JointSuspension2D> : CopyByValue {
    static void read(const nlohmann::json& j, JointSuspension2D& out, TemplateReadContext& ctx);
};
template <>
struct FieldCodec<JointAngleLimits2D> : CopyByValue {
    static void read(const nlohmann::json& j, JointAngleLimits2D& out, TemplateReadContext& ctx);
};

class Joint2D : public Behaviour {
public:
    ~Joint2D() override;

    // The body on the joint's own object, or null.
    Rigidbody2D* attachedRigidbody() const;
    Rigidbody2D* connectedBody() const { return connectedBody_.get(); }
    void setConnectedBody(Rigidbody2D* body);
    // Whether the two joined bodies still collide with each other.
    bool enableCollision() const { return enableCollision_; }
    void setEnableCollision(bool value);
    // True while the joint holds its bodies in the simulation.
    bool isJoined() const { return rt_->joint != nullptr; }

    // Template fields of every joint: connectedBody (a body of the same
    // template, by path), enableCollision.
    static std::vector<Field> fields();

protected:
    Joint2D() = default;
    // Builds the Box2D joint between the two bodies (A: this joint's body,
    // B: the connected body or the world's ground body).
    virtual b2Joint* build(b2World& world, b2Body& own, b2Body& connected) = 0;
    // Re-applies the settings that change in place (springs follow masses).
    virtual void refresh() {}
    // Rebuild at the next sync.
    void rebuild();
    b2Joint* joint() const { return rt_->joint; }
    // The object's name and the joint kind, for messages.
    std::string describeForMessage() const;
    // Springs of these joints depend on the masses of both bodies.
    virtual bool hasSpring() const { return false; }

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;

    struct Runtime {
        PhysicsWorld* world = nullptr;
        int index = -1;
        int dirtyIndex = -1;
        b2Joint* joint = nullptr;
        Rigidbody2D* own = nullptr;
        Rigidbody2D* connected = nullptr;
        std::uint32_t ownMassRevision = 0;
        std::uint32_t connectedMassRevision = 0;
        bool warned = false;
        // A connected body was given; when it reads null it was destroyed
        // and the joint waits for a new one instead of holding to the world.
        bool expectsConnected = false;
    };

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

    // Tries to build; false while a body is missing.
    bool tryBuild();
    void destroyJoint();
    void bodyGoing(Rigidbody2D& body);
    void followMasses();

protected:
    Ref<Rigidbody2D> connectedBody_;
    bool enableCollision_ = false;

private:
    InstanceState<Runtime> rt_;
};

class AnchoredJoint2D : public Joint2D {
public:
    // The anchor in this joint's body's local space.
    Vector2 anchor() const { return anchor_; }
    void setAnchor(Vector2 value);
    // The anchor in the connected body's local space, or a world point when
    // there is no connected body.
    Vector2 connectedAnchor() const { return connectedAnchor_; }
    void setConnectedAnchor(Vector2 value);
    bool autoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
    void setAutoConfigureConnectedAnchor(bool value);

    // Template fields: the joint's, anchor, connectedAnchor,
    // autoConfigureConnectedAnchor.
    static std::vector<Field> fields();

protected:
    explicit AnchoredJoint2D(bool autoConfigure) : autoConfigureConnectedAnchor_(autoConfigure) {}
    // Resolves the connected anchor (auto-configuring it if asked) in B's
    // local space.
    Vector2 resolveConnectedAnchor(const b2Body& own, const b2Body& connected);
    // Fills the bodies, anchors and collide-connected flag of a Box2D joint
    // definition.
    template <typename Def>
    void prepare(Def& def, b2Body& own, b2Body& connected);

    Vector2 anchor_;
    Vector2 connectedAnchor_;
    bool autoConfigureConnectedAnchor_;
};

// A wheel on a spring: sits on the vehicle's body; `connectedBody` is the
// wheel. The wheel turns freely about the connected anchor and slides on the
// suspension axis against the spring. A positive motor speed turns the wheel
// clockwise relative to the body, as a wheel rolling to the right does.
class WheelJoint2D final : public AnchoredJoint2D {
public:
    WheelJoint2D() : AnchoredJoint2D(true) {}
    // Template fields: the anchored joint's, suspension, motor, useMotor.
    static std::vector<Field> fields();

    const JointSuspension2D& suspension() const { return suspension_; }
    void setSuspension(const JointSuspension2D& value);
    const JointMotor2D& motor() const { return motor_; }
    // Setting the motor also switches it on.
    void setMotor(const JointMotor2D& value);
    bool useMotor() const { return useMotor_; }
    void setUseMotor(bool value);
    // Speed of the wheel relative to the body, degrees per second, clockwise
    // positive like the motor speed; 0 while the joint is not built.
    float jointSpeed() const;

protected:
    b2Joint* build(b2World& world, b2Body& own, b2Body& connected) override;
    void refresh() override;
    bool hasSpring() const override { return true; }

private:
    JointSuspension2D suspension_;
    JointMotor2D motor_;
    bool useMotor_ = false;
};

// Keeps the two anchors at a fixed distance, like a rigid rod. With
// `autoConfigureDistance` the distance is measured when the joint is built.
class DistanceJoint2D final : public AnchoredJoint2D {
public:
    DistanceJoint2D() : AnchoredJoint2D(false) {}
    // Template fields: the anchored joint's, distance, autoConfigureDistance,
    // maxDistanceOnly.
    static std::vector<Field> fields();

    float distance() const { return distance_; }
    // Must be finite and not negative (ArgumentOutOfRangeError otherwise);
    // Box2D keeps at least 0.005.
    void setDistance(float value);
    bool autoConfigureDistance() const { return autoConfigureDistance_; }
    void setAutoConfigureDistance(bool value);
    // Like a rope: the anchors may come closer than `distance` but not move
    // further apart. Bodies pressed together then carry their load through
    // their contact (a tyre keeps its grip), not through the joint.
    bool maxDistanceOnly() const { return maxDistanceOnly_; }
    void setMaxDistanceOnly(bool value);

protected:
    b2Joint* build(b2World& world, b2Body& own, b2Body& connected) override;
    void refresh() override;

private:
    float distance_ = 1.0f;
    bool autoConfigureDistance_ = true;
    bool maxDistanceOnly_ = false;
};

// A pin: the bodies turn freely about the shared anchor, optionally within
// angle limits.
class HingeJoint2D final : public AnchoredJoint2D {
public:
    HingeJoint2D() : AnchoredJoint2D(true) {}
    // Template fields: the anchored joint's, useLimits, limits.
    static std::vector<Field> fields();

    bool useLimits() const { return useLimits_; }
    void setUseLimits(bool value);
    const JointAngleLimits2D& limits() const { return limits_; }
    // min must not exceed max (ArgumentOutOfRangeError otherwise).
    void setLimits(const JointAngleLimits2D& value);
    // The connected body's rotation relative to this body since the joint
    // was built, degrees counter-clockwise; 0 while not built.
    float jointAngle() const;

protected:
    b2Joint* build(b2World& world, b2Body& own, b2Body& connected) override;
    void refresh() override;

private:
    bool useLimits_ = false;
    JointAngleLimits2D limits_;
};

// Glues the two bodies together as placed when the joint was built; with a
// frequency above 0 the angular hold is a spring.
class FixedJoint2D final : public AnchoredJoint2D {
public:
    FixedJoint2D() : AnchoredJoint2D(true) {}
    // Template fields: the anchored joint's, dampingRatio, frequency.
    static std::vector<Field> fields();

    float dampingRatio() const { return dampingRatio_; }
    void setDampingRatio(float value);
    float frequency() const { return frequency_; }
    void setFrequency(float value);

protected:
    b2Joint* build(b2World& world, b2Body& own, b2Body& connected) override;
    void refresh() override;
    bool hasSpring() const override { return true; }

private:
    float dampingRatio_ = 0.0f;
    float frequency_ = 0.0f;
};

GR_COMPONENT(WheelJoint2D, "WheelJoint2D");
GR_COMPONENT(DistanceJoint2D, "DistanceJoint2D");
GR_COMPONENT(HingeJoint2D, "HingeJoint2D");
GR_COMPONENT(FixedJoint2D, "FixedJoint2D");

}  // namespace gr
