/*
 * Turns joint components into Box2D joints and keeps the two in step. A change that Box2D can take
 * in place goes through refresh(); any other destroys the Box2D joint at once and marks the
 * component dirty, so that tryBuild() can make a new one later from the stored settings.
 * tryBuild() picks the two bodies and leaves the joint definition to the subclass's build(), where
 * prepare() fills in the part shared by anchored joints. The component's own members hold the
 * settings, so they can be changed while no Box2D joint exists, and rt_ holds what belongs to the
 * joint now standing.
 */
#include "platform/physics/Joint2D.h"

#include <cmath>
#include <string>

#include "foundation/Errors.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/Box2DConversions.h"
#include "platform/physics/PhysicsChecks.h"
#include "platform/physics/PhysicsFields.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

namespace gr {

using detail::fromB2;
using detail::requireFinite;
using detail::requireNotNegative;
using detail::toB2;
using detail::toDegrees;
using detail::toRadians;

// Does not release the Box2D joint: OnDisable and OnDestroy do that while the world is still at
// hand.
Joint2D::~Joint2D() = default;

// ---------------------------------------------------------------- template fields

void FieldCodec<JointMotor2D>::read(const nlohmann::json& j, JointMotor2D& out, TemplateReadContext& ctx) {
    // The flag is true for the members on which the matching setter refuses negative values, here
    // the torque but not the speed, whose sign gives the direction.
    detail::readNumberMembers(
        j, {{"motorSpeed", &out.motorSpeed, false}, {"maxMotorTorque", &out.maxMotorTorque, true}}, ctx);
}

void FieldCodec<JointSuspension2D>::read(const nlohmann::json& j, JointSuspension2D& out, TemplateReadContext& ctx) {
    detail::readNumberMembers(
        j,
        {{"dampingRatio", &out.dampingRatio, true}, {"frequency", &out.frequency, true}, {"angle", &out.angle, false}},
        ctx);
}

void FieldCodec<JointAngleLimits2D>::read(const nlohmann::json& j, JointAngleLimits2D& out, TemplateReadContext& ctx) {
    detail::readNumberMembers(j, {{"min", &out.min, false}, {"max", &out.max, false}}, ctx);
    // Checked after both reads, since a template may give one member only: min 400 beside the
    // default max of 359 fails here. Equal values pass.
    if (out.min > out.max) ctx.fail("min " + std::to_string(out.min) + " is above max " + std::to_string(out.max));
}

std::vector<Field> Joint2D::fields() {
    return {field("connectedBody", &Joint2D::connectedBody_), field("enableCollision", &Joint2D::enableCollision_)};
}

std::vector<Field> AnchoredJoint2D::fields() {
    return Field::extend(
        Joint2D::fields(),
        {field("anchor", &AnchoredJoint2D::anchor_), field("connectedAnchor", &AnchoredJoint2D::connectedAnchor_),
         field("autoConfigureConnectedAnchor", &AnchoredJoint2D::autoConfigureConnectedAnchor_)});
}

std::vector<Field> WheelJoint2D::fields() {
    return Field::extend(AnchoredJoint2D::fields(),
                         {field("suspension", &WheelJoint2D::suspension_), field("motor", &WheelJoint2D::motor_),
                          field("useMotor", &WheelJoint2D::useMotor_)});
}

std::vector<Field> DistanceJoint2D::fields() {
    // The field names the member and not setDistance(), so it carries its own check against
    // negative and non-finite values.
    return Field::extend(AnchoredJoint2D::fields(),
                         {detail::checkedField("distance", &DistanceJoint2D::distance_,
                                               detail::FieldCheck<float>(detail::finiteNotNegative)),
                          field("autoConfigureDistance", &DistanceJoint2D::autoConfigureDistance_),
                          field("maxDistanceOnly", &DistanceJoint2D::maxDistanceOnly_)});
}

std::vector<Field> HingeJoint2D::fields() {
    return Field::extend(AnchoredJoint2D::fields(),
                         {field("useLimits", &HingeJoint2D::useLimits_), field("limits", &HingeJoint2D::limits_)});
}

std::vector<Field> FixedJoint2D::fields() {
    return Field::extend(AnchoredJoint2D::fields(),
                         {detail::checkedField("dampingRatio", &FixedJoint2D::dampingRatio_,
                                               detail::FieldCheck<float>(detail::finiteNotNegative)),
                          detail::checkedField("frequency", &FixedJoint2D::frequency_,
                                               detail::FieldCheck<float>(detail::finiteNotNegative))});
}

// Gives, for example: HingeJoint2D of "Door".
std::string Joint2D::describeForMessage() const { return type().name + " of \"" + name() + "\""; }

Rigidbody2D* Joint2D::attachedRigidbody() const { return gameObject().GetComponent<Rigidbody2D>(); }

void Joint2D::setConnectedBody(Rigidbody2D* body) {
    connectedBody_.reset(body);
    // Records whether null is meant: after setConnectedBody(nullptr) the joint holds to the world,
    // while a given body that later reads null makes tryBuild() wait.
    rt_->expectsConnected = body != nullptr;
    rt_->warned = false;
    rebuild();
}

void Joint2D::setEnableCollision(bool value) {
    enableCollision_ = value;
    rebuild();
}

// The old joint goes at once but the new one comes only at a later sync, so until then nothing
// holds the bodies. The world stays set after OnDisable, hence the second test: a disabled joint
// only keeps its new settings, and OnEnable marks it dirty.
void Joint2D::rebuild() {
    destroyJoint();
    if (rt_->world != nullptr && isActiveAndEnabled()) rt_->world->markDirty(*this);
}

void Joint2D::OnEnable() {
    PhysicsWorld& world = PhysicsWorld::current();
    rt_->world = &world;
    // Needed for a connected body that did not come through setConnectedBody(), as in a copy,
    // whose rt_ starts fresh. The flag is only raised here, never cleared: if the body was
    // destroyed while the joint was disabled, the joint must still wait and not attach itself to
    // the world.
    if (connectedBody_) rt_->expectsConnected = true;
    world.addJoint(*this);
    world.markDirty(*this);
}

void Joint2D::OnDisable() {
    if (rt_->world == nullptr) return;
    destroyJoint();
    rt_->world->removeJoint(*this);
}

void Joint2D::OnDestroy() {
    if (rt_->world == nullptr) return;
    destroyJoint();
    if (rt_->index >= 0) rt_->world->removeJoint(*this);
}

// Can be called repeatedly. own and connected are plain pointers that count only while joint is
// set, so all three are cleared together. Box2D does not allow joints to be destroyed during its
// step, so this must not be reached from a contact callback.
void Joint2D::destroyJoint() {
    if (rt_->joint == nullptr) return;
    rt_->world->box2d().DestroyJoint(rt_->joint);
    rt_->joint = nullptr;
    rt_->own = nullptr;
    rt_->connected = nullptr;
}

// Has to run before the b2Body is destroyed: Box2D destroys a body's joints along with it, which
// would leave rt_->joint dangling.
void Joint2D::bodyGoing(Rigidbody2D& body) {
    destroyJoint();
    if (rt_->world != nullptr && isActiveAndEnabled()) rt_->world->markDirty(*this);
    (void)body;
}

// Needs rt_->world set and no joint standing, as it overwrites rt_->joint without destroying it.
// On false nothing in Box2D has changed. A warning is logged once, then held back until a build
// succeeds or setConnectedBody() is called.
bool Joint2D::tryBuild() {
    PhysicsWorld& world = *rt_->world;
    const auto warnOnce = [&](const std::string& why) {
        if (rt_->warned) return;
        rt_->warned = true;
        Log::Warning(describeForMessage() + " does not act: " + why);
    };
    Rigidbody2D* own = attachedRigidbody();
    if (own == nullptr || own->body() == nullptr) {
        if (own == nullptr) warnOnce("its object has no Rigidbody2D");
        return false;
    }
    Rigidbody2D* connected = connectedBody_.get();
    // Must come before the choice of the other body, where a null connected body means the world's
    // ground body.
    if (rt_->expectsConnected && connected == nullptr) {
        warnOnce("its connected body is gone");
        return false;
    }
    b2Body* other = connected != nullptr ? connected->body() : &world.groundBody();
    if (other == nullptr) return false;  // the connected body's object is not active yet
    // Box2D requires the two bodies of a joint to differ.
    if (other == own->body()) {
        warnOnce("it is connected to its own body");
        return false;
    }
    b2Joint* joint = build(world.box2d(), *own->body(), *other);
    // Leads from the Box2D joint back to the component. The stored address is that of a Joint2D,
    // so cast it back to that type and not to a subclass.
    joint->GetUserData().pointer = reinterpret_cast<std::uintptr_t>(this);
    rt_->joint = joint;
    rt_->own = own;
    rt_->connected = connected;
    // build() has just used these masses, so followMasses() stays idle until a revision moves on.
    // The ground body counts as revision 0.
    rt_->ownMassRevision = own->rt_->massRevision;
    rt_->connectedMassRevision = connected != nullptr ? connected->rt_->massRevision : 0;
    rt_->warned = false;
    return true;
}

// Stiffness is worked out from mass and frequency, as mass * (2 * pi * frequency)^2: at 4 Hz an
// effective mass of 1 gives about 632, and a mass of 2 needs twice that. Without this step a
// heavier body would swing more slowly than the set frequency.
void Joint2D::followMasses() {
    if (rt_->joint == nullptr || !hasSpring()) return;
    const std::uint32_t ownRevision = rt_->own->rt_->massRevision;
    const std::uint32_t connectedRevision = rt_->connected != nullptr ? rt_->connected->rt_->massRevision : 0;
    if (ownRevision == rt_->ownMassRevision && connectedRevision == rt_->connectedMassRevision) return;
    rt_->ownMassRevision = ownRevision;
    rt_->connectedMassRevision = connectedRevision;
    refresh();
}

// ---------------------------------------------------------------- anchored

void AnchoredJoint2D::setAnchor(Vector2 value) {
    requireFinite(*this, "anchor", value);
    anchor_ = value;
    // Box2D fixes a joint's local anchors when it is created, so a new anchor needs a new joint.
    rebuild();
}

void AnchoredJoint2D::setConnectedAnchor(Vector2 value) {
    requireFinite(*this, "connectedAnchor", value);
    connectedAnchor_ = value;
    rebuild();
}

void AnchoredJoint2D::setAutoConfigureConnectedAnchor(bool value) {
    autoConfigureConnectedAnchor_ = value;
    rebuild();
}

Vector2 AnchoredJoint2D::resolveConnectedAnchor(const b2Body& own, const b2Body& connected) {
    if (autoConfigureConnectedAnchor_) {
        // Takes the own anchor to world space and from there into the connected body's space. With
        // unrotated bodies at (2, 0) and (3, 1), anchor (1, 0) is world point (3, 0) and gives (0,
        // -1). The result is stored, so it replaces a value set by hand and remains when
        // auto-configuring is switched off.
        connectedAnchor_ = fromB2(connected.GetLocalPoint(own.GetWorldPoint(toB2(anchor_))));
    }
    return connectedAnchor_;
}

template <typename Def>
void AnchoredJoint2D::prepare(Def& def, b2Body& own, b2Body& connected) {
    def.bodyA = &own;
    def.bodyB = &connected;
    def.collideConnected = enableCollision_;
    def.localAnchorA = toB2(anchor_);
    def.localAnchorB = toB2(resolveConnectedAnchor(own, connected));
}

// ---------------------------------------------------------------- wheel

namespace {
// The game's motor speed turns the wheel clockwise for positive values;
// Box2D's turns the wheel (body B) counter-clockwise relative to body A.
float wheelMotorSpeed(const JointMotor2D& motor) { return -toRadians(motor.motorSpeed); }
}  // namespace

void WheelJoint2D::setSuspension(const JointSuspension2D& value) {
    requireNotNegative(*this, "suspension.dampingRatio", value.dampingRatio);
    requireNotNegative(*this, "suspension.frequency", value.frequency);
    requireFinite(*this, "suspension.angle", value.angle);
    // Compared before the old value is overwritten. Box2D fixes the axis when the joint is
    // created, while stiffness and damping can change on a standing joint.
    const bool axisChanged = value.angle != suspension_.angle;
    suspension_ = value;
    if (axisChanged) {
        rebuild();
    } else {
        refresh();
    }
}

void WheelJoint2D::setMotor(const JointMotor2D& value) {
    requireFinite(*this, "motor.motorSpeed", value.motorSpeed);
    requireNotNegative(*this, "motor.maxMotorTorque", value.maxMotorTorque);
    // Called every step by the controller: touch Box2D only for changes.
    auto* j = static_cast<b2WheelJoint*>(joint());
    // Comparing with motor_ works because build() copies speed and torque even while the motor is
    // off, so the Box2D joint holds the same values as motor_. motor_ must therefore be assigned
    // last.
    if (j != nullptr) {
        if (!useMotor_) j->EnableMotor(true);
        if (value.maxMotorTorque != motor_.maxMotorTorque) j->SetMaxMotorTorque(value.maxMotorTorque);
        if (value.motorSpeed != motor_.motorSpeed) j->SetMotorSpeed(wheelMotorSpeed(value));
    }
    motor_ = value;
    useMotor_ = true;
}

void WheelJoint2D::setUseMotor(bool value) {
    useMotor_ = value;
    if (auto* j = static_cast<b2WheelJoint*>(joint())) j->EnableMotor(value);
}

float WheelJoint2D::jointSpeed() const {
    const auto* j = static_cast<const b2WheelJoint*>(joint());
    // Undoes the sign change of wheelMotorSpeed(), so that a motor reaching its set speed of 90
    // reads 90 here.
    return j != nullptr ? -toDegrees(j->GetJointAngularSpeed()) : 0.0f;
}

b2Joint* WheelJoint2D::build(b2World& world, b2Body& own, b2Body& connected) {
    b2WheelJointDef def;
    prepare(def, own, connected);
    const float axis = toRadians(suspension_.angle);
    // The axis is in the own body's space and turns with it: angle 90 gives about (0, 1), that
    // body's up direction.
    def.localAxisA.Set(std::cos(axis), std::sin(axis));
    def.enableMotor = useMotor_;
    def.motorSpeed = wheelMotorSpeed(motor_);
    def.maxMotorTorque = motor_.maxMotorTorque;
    b2LinearStiffness(def.stiffness, def.damping, suspension_.frequency, suspension_.dampingRatio, &own, &connected);
    return world.CreateJoint(&def);
}

void WheelJoint2D::refresh() {
    auto* j = static_cast<b2WheelJoint*>(joint());
    if (j == nullptr) return;
    float stiffness = 0.0f, damping = 0.0f;
    // The bodies come from the Box2D joint because rt_->connected is null for a joint to the
    // world, while body B is then the ground body.
    b2LinearStiffness(stiffness, damping, suspension_.frequency, suspension_.dampingRatio, j->GetBodyA(),
                      j->GetBodyB());
    j->SetStiffness(stiffness);
    j->SetDamping(damping);
    // The two setters above wake nothing, so a sleeping vehicle would not react to its new spring.
    j->GetBodyA()->SetAwake(true);
}

// ---------------------------------------------------------------- distance

void DistanceJoint2D::setDistance(float value) {
    requireNotNegative(*this, "distance", value);
    // With autoConfigureDistance_ on, this value lasts until the next build, which measures again.
    distance_ = value;
    refresh();
}

void DistanceJoint2D::setMaxDistanceOnly(bool value) {
    maxDistanceOnly_ = value;
    refresh();
}

void DistanceJoint2D::setAutoConfigureDistance(bool value) {
    autoConfigureDistance_ = value;
    rebuild();
}

b2Joint* DistanceJoint2D::build(b2World& world, b2Body& own, b2Body& connected) {
    b2DistanceJointDef def;
    prepare(def, own, connected);
    if (autoConfigureDistance_) {
        // Measured after prepare() has settled both anchors: world points (0, 0) and (3, 4) give
        // 5. If the connected anchor is auto-configured too, the anchors coincide and the distance
        // is 0.
        distance_ = b2Distance(own.GetWorldPoint(def.localAnchorA), connected.GetWorldPoint(def.localAnchorB));
    }
    def.length = def.maxLength = distance_;
    // For distance 5 a rod gets the range 5 to 5, and a rope 0 to 5. With stiffness 0 no spring
    // pulls towards the length inside that range.
    def.minLength = maxDistanceOnly_ ? 0.0f : distance_;
    def.stiffness = 0.0f;
    def.damping = 0.0f;
    return world.CreateJoint(&def);
}

void DistanceJoint2D::refresh() {
    auto* j = static_cast<b2DistanceJoint*>(joint());
    if (j == nullptr) return;
    // Box2D keeps min <= length <= max at every call; open the range first.
    j->SetMinLength(0.0f);
    // Going from 5 to 2 without this opening, a new maximum of 2 would be held up at the old
    // minimum of 5; going from 2 to 5, a new minimum of 5 would be cut to the old maximum of 2.
    j->SetMaxLength(b2_maxFloat);
    j->SetLength(distance_);
    j->SetMinLength(maxDistanceOnly_ ? 0.0f : distance_);
    j->SetMaxLength(distance_);
    j->GetBodyA()->SetAwake(true);
    j->GetBodyB()->SetAwake(true);
}

// ---------------------------------------------------------------- hinge

void HingeJoint2D::setUseLimits(bool value) {
    useLimits_ = value;
    refresh();
}

void HingeJoint2D::setLimits(const JointAngleLimits2D& value) {
    requireFinite(*this, "limits.min", value.min);
    requireFinite(*this, "limits.max", value.max);
    // Tested before limits_ is assigned, so refused limits leave the old ones in force. Box2D also
    // requires lower <= upper.
    if (value.min > value.max) {
        throw ArgumentOutOfRangeError(describeForMessage() + ".limits: min " + std::to_string(value.min) +
                                      " is above max " + std::to_string(value.max));
    }
    limits_ = value;
    refresh();
}

float HingeJoint2D::jointAngle() const {
    const auto* j = static_cast<const b2RevoluteJoint*>(joint());
    return j != nullptr ? toDegrees(j->GetJointAngle()) : 0.0f;
}

b2Joint* HingeJoint2D::build(b2World& world, b2Body& own, b2Body& connected) {
    b2RevoluteJointDef def;
    prepare(def, own, connected);
    // Makes the present placement angle 0. With the bodies at 10 and 40 degrees the reference is
    // 30, so limits of -30 to 30 allow a difference of 0 to 60. Each rebuild, such as after
    // setAnchor(), takes a new zero from the placement at that time.
    def.referenceAngle = connected.GetAngle() - own.GetAngle();
    def.enableLimit = useLimits_;
    def.lowerAngle = toRadians(limits_.min);
    def.upperAngle = toRadians(limits_.max);
    return world.CreateJoint(&def);
}

void HingeJoint2D::refresh() {
    auto* j = static_cast<b2RevoluteJoint*>(joint());
    if (j == nullptr) return;
    j->SetLimits(toRadians(limits_.min), toRadians(limits_.max));
    j->EnableLimit(useLimits_);
}

// ---------------------------------------------------------------- fixed

void FixedJoint2D::setDampingRatio(float value) {
    requireNotNegative(*this, "dampingRatio", value);
    dampingRatio_ = value;
    refresh();
}

void FixedJoint2D::setFrequency(float value) {
    requireNotNegative(*this, "frequency", value);
    frequency_ = value;
    refresh();
}

b2Joint* FixedJoint2D::build(b2World& world, b2Body& own, b2Body& connected) {
    b2WeldJointDef def;
    prepare(def, own, connected);
    def.referenceAngle = connected.GetAngle() - own.GetAngle();
    // A frequency of 0 gives stiffness 0, which Box2D's weld joint treats as a rigid angular hold;
    // the damping ratio then has no effect.
    b2AngularStiffness(def.stiffness, def.damping, frequency_, dampingRatio_, &own, &connected);
    return world.CreateJoint(&def);
}

// The weld joint looks at its stiffness in each step, so changing between rigid and springy needs
// no rebuild. followMasses() also comes through here when a mass changes.
void FixedJoint2D::refresh() {
    auto* j = static_cast<b2WeldJoint*>(joint());
    if (j == nullptr) return;
    float stiffness = 0.0f, damping = 0.0f;
    b2AngularStiffness(stiffness, damping, frequency_, dampingRatio_, j->GetBodyA(), j->GetBodyB());
    j->SetStiffness(stiffness);
    j->SetDamping(damping);
}

}  // namespace gr
