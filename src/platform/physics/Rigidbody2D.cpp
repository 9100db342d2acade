/*
 * Keeps a component's settings and a Box2D body in step. Setters check their value and pass it to
 * the body if there is one; until then the settings wait in fields that createBody reads. Enabling
 * creates the body or moves the existing one to the transform, disabling takes it out of the
 * simulation but keeps it, and destroying releases joints and colliders before the body goes. The
 * mass is the component's own, so applyMass has to run again after whatever makes Box2D recompute
 * it. Box2D works in radians, this interface in degrees.
 */
#include "platform/physics/Rigidbody2D.h"

#include <cmath>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/Box2DConversions.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Joint2D.h"
#include "platform/physics/PhysicsChecks.h"
#include "platform/physics/PhysicsFields.h"
#include "platform/physics/PhysicsWorld.h"

namespace gr {

using detail::fromB2;
using detail::requireFinite;
using detail::requireNotNegative;
using detail::toB2;
using detail::toDegrees;
using detail::toRadians;

namespace {
b2BodyType toB2(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        default:
            return b2_dynamicBody;
    }
}

}  // namespace

// Changing the version makes colliders drop a remembered search that may have found this body.
Rigidbody2D::~Rigidbody2D() { ++presenceVersion_; }

void FieldCodec<RigidbodyType2D>::read(const nlohmann::json& j, RigidbodyType2D& out, TemplateReadContext& ctx) {
    // The position in the list is the enum value, so the order must follow RigidbodyType2D.
    static constexpr const char* NAMES[] = {"Dynamic", "Kinematic", "Static"};
    if (json::isString(j)) {
        const std::string name = json::string(j, ctx);
        for (int i = 0; i < 3; ++i) {
            if (name == NAMES[i]) {
                out = static_cast<RigidbodyType2D>(i);
                return;
            }
        }
        ctx.fail("unknown body type \"" + name + "\"; expected Dynamic, Kinematic or Static");
    }
    const std::int64_t n = json::integer(j, ctx);
    if (n < 0 || n > 2) ctx.fail("body type " + std::to_string(n) + " is not 0 (Dynamic), 1 (Kinematic) or 2 (Static)");
    out = static_cast<RigidbodyType2D>(n);
}

std::vector<Field> Rigidbody2D::fields() {
    using detail::checkedField;
    using detail::FieldCheck;
    // The check may alter the value: -1 is refused, while 0 passes and becomes MIN_MASS.
    const FieldCheck<float> massCheck = [](float& v) {
        if (!std::isfinite(v) || v < 0.0f) return std::string("expected a finite mass of 0 or more");
        if (v < MIN_MASS) v = MIN_MASS;
        return std::string();
    };
    return {
        field("bodyType", &Rigidbody2D::bodyType_),
        field("simulated", &Rigidbody2D::simulated_),
        checkedField("mass", &Rigidbody2D::mass_, massCheck),
        checkedField("drag", &Rigidbody2D::drag_, FieldCheck<float>(detail::finiteNotNegative)),
        checkedField("angularDrag", &Rigidbody2D::angularDrag_, FieldCheck<float>(detail::finiteNotNegative)),
        checkedField("gravityScale", &Rigidbody2D::gravityScale_, FieldCheck<float>(detail::finite)),
    };
}

// ---------------------------------------------------------------- lifecycle

void Rigidbody2D::OnEnable() {
    ++presenceVersion_;
    // Only the component that GetComponent finds first drives the object. An extra one never gets
    // a body, and its flag makes OnDisable and OnDestroy return early.
    if (gameObject().GetComponent<Rigidbody2D>() != this) {
        rt_->duplicate = true;
        Log::Warning("\"" + name() + "\" has more than one Rigidbody2D; the extra one does nothing");
        return;
    }
    PhysicsWorld& world = PhysicsWorld::current();
    rt_->world = &world;
    rt_->transform = &transform();
    (void)lifeline();  // contacts hold weak references to the body
    (void)gameObject().lifeline();
    if (rt_->body == nullptr) {
        createBody();
    } else {
        // The object may have moved while it was inactive.
        const Vector3 p = transform().position();
        b2Body* b = rt_->body;
        world.keepContactPoints();
        b->SetTransform(toB2(p), detail::nearestEquivalentAngle(b->GetAngle(), toRadians(transform().eulerZ())));
        recordTransform();
    }
    world.addBody(*this);
    applyEnabled();
    // Colliders of this object and below now belong to this body.
    for (Collider2D* c : gameObject().GetComponentsInChildren<Collider2D>()) {
        // This only queues the collider; its shapes are rebuilt when the world next processes its
        // pending list.
        if (c->isActiveAndEnabled()) world.markDirty(*c);
    }
}

// The Box2D body survives with its velocity and joints, so OnEnable can pick it up again instead
// of building a new one.
void Rigidbody2D::OnDisable() {
    ++presenceVersion_;
    if (rt_->duplicate || rt_->body == nullptr) return;
    applyEnabled();
    rt_->world->removeBody(*this);
}

void Rigidbody2D::OnDestroy() {
    ++presenceVersion_;
    if (rt_->duplicate || rt_->body == nullptr) return;
    PhysicsWorld& world = *rt_->world;
    // Joints and colliders must let go first: DestroyBody frees whatever joints and fixtures are
    // still attached, and their components would be left with dangling pointers.
    releaseJoints();
    detachColliders();
    // The index is negative if OnDisable already took the body off the live list.
    if (rt_->index >= 0) world.removeBody(*this);
    world.box2d().DestroyBody(rt_->body);
    rt_->body = nullptr;
    // Bumped again because a search made since the first bump may have remembered the body that
    // has just gone.
    ++presenceVersion_;
}

void Rigidbody2D::createBody() {
    const Transform& t = transform();
    b2BodyDef def;
    def.type = toB2(bodyType_);
    def.position = toB2(t.position());
    def.angle = toRadians(t.eulerZ());
    def.linearVelocity = toB2(velocity_);
    def.angularVelocity = toRadians(angularVelocity_);
    def.linearDamping = drag_;
    def.angularDamping = angularDrag_;
    def.gravityScale = gravityScale_;
    // Created disabled so that it touches nothing until OnEnable has registered it and
    // applyEnabled decides.
    def.enabled = false;
    // The way back from a Box2D body to its component; the pointer is valid because OnDestroy
    // destroys the body first.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    rt_->body = rt_->world->box2d().CreateBody(&def);
    ++presenceVersion_;
    // There are no shapes yet, so this sets the mass with no inertia. It has to run again once
    // shapes are attached.
    applyMass();
    recordTransform();
}

void Rigidbody2D::applyEnabled() {
    b2Body* b = rt_->body;
    if (b == nullptr) return;
    const bool enabled = simulated_ && isActiveAndEnabled();
    // This has to precede SetEnabled, which destroys the body's contacts and with them the record
    // of what touches it.
    if (!enabled && b->IsEnabled()) PhysicsWorld::wakeTouching(*b);  // what rests on it falls
    b->SetEnabled(enabled);
}

void Rigidbody2D::recordTransform() {
    const Transform& t = *rt_->transform;
    (void)t.position();  // a clean transform reports its next change
    rt_->syncedVersion = t.version();
}

// Takes the head of the joint list until the list is empty. The owning component is told first and
// may destroy the joint itself, so `joint` is afterwards only compared, not read; if it still
// heads the list it is destroyed here, which keeps the loop moving.
void Rigidbody2D::releaseJoints() {
    b2Body* body = rt_->body;
    while (b2JointEdge* edge = body->GetJointList()) {
        b2Joint* joint = edge->joint;
        if (auto* j = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer)) j->bodyGoing(*this);
        if (body->GetJointList() != nullptr && body->GetJointList()->joint == joint)
            rt_->world->box2d().DestroyJoint(joint);
    }
}

// Each pass looks at the head of the fixture list again, as detaching a collider changes the list.
// The loop ends only if detach() takes that fixture off the body.
void Rigidbody2D::detachColliders() {
    b2Body* body = rt_->body;
    while (b2Fixture* f = body->GetFixtureList()) {
        auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
        if (c == nullptr) {
            body->DestroyFixture(f);
            continue;
        }
        c->detach();
        // It stays in the simulation, on another body or on its own.
        if (c->isActiveAndEnabled()) rt_->world->markDirty(*c);
    }
}

// Box2D would take the mass from the shapes; the game sets it instead, and
// the shapes (density 1) only decide how it spreads for the inertia. Trigger
// shapes (a vehicle's coin sensor) carry no weight while the body has solid
// ones; a body made only of triggers spreads its mass over them.
void Rigidbody2D::applyMass() {
    b2Body* body = rt_->body;
    if (body == nullptr) return;
    // Raised before the type check, so a switch to a kinematic or static body is noticed by the
    // joints too.
    ++rt_->massRevision;
    rt_->world->noteMassChanged();
    // Box2D ignores mass data on bodies that are not dynamic.
    if (body->GetType() != b2_dynamicBody) return;
    bool anySolid = false;
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr && !anySolid; f = f->GetNext()) anySolid = !f->IsSensor();
    float area = 0.0f;
    b2Vec2 weighted(0.0f, 0.0f);
    float inertiaAboutOrigin = 0.0f;
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        if (anySolid && f->IsSensor()) continue;
        b2MassData md;
        f->GetMassData(&md);
        // With density 1 a shape's mass equals its area.
        area += md.mass;
        weighted += md.mass * md.center;
        inertiaAboutOrigin += md.I;
    }
    // Shapes without area, such as edges, leave the sum at 0; the centre then falls back to the
    // body's origin and the division is avoided.
    const b2Vec2 centroid = area > 0.0f ? (1.0f / area) * weighted : b2Vec2(0.0f, 0.0f);
    const b2Vec2 center = useCustomCenterOfMass_ ? toB2(centerOfMass_) : centroid;
    float inertiaAboutCenter = 0.0f;
    if (area > 0.0f) {
        // Parallel axis theorem: move the inertia from the origin to the centroid, scale it from
        // area to mass, then move it to the chosen centre. A 2 by 2 box centred at (3, 0) has area
        // 4 and inertia 38.67 about the origin, so 2.67 about its centroid; with mass 2 that
        // becomes 1.33.
        const float unitInertia = inertiaAboutOrigin - area * b2Dot(centroid, centroid);
        inertiaAboutCenter = unitInertia * (mass_ / area) + mass_ * b2DistanceSquared(centroid, center);
    }
    b2MassData data;
    data.mass = mass_;
    data.center = center;
    // Box2D takes the inertia about the origin and subtracts m·|c|² again; a
    // body without shapes gets none (it still turns when told to).
    const float shift = mass_ * b2Dot(center, center);
    // For that box the shift is 2 * 9 = 18, so 19.33 goes in and Box2D gets back to 1.33. An
    // inertia tiny beside the shift would drown in float rounding and could come out as zero or
    // less, which Box2D asserts against; passing 0 skips the subtraction.
    data.I = inertiaAboutCenter > 1e-6f * (1.0f + shift) ? inertiaAboutCenter + shift : 0.0f;
    body->SetMassData(&data);
}

void Rigidbody2D::moveBody(const b2Vec2& position, float radians) {
    b2Body* b = rt_->body;
    rt_->world->keepContactPoints();
    // An awake moving body finds its new contacts in the next step. A static one wakes nobody, so
    // its neighbours are woken by hand, at the old place before the move and at the new place
    // after it.
    if (b->GetType() != b2_staticBody) {
        b->SetTransform(position, radians);
        b->SetAwake(true);
        return;
    }
    PhysicsWorld::wakeTouching(*b);
    b->SetTransform(position, radians);
    rt_->world->wakeAround(*b);
}

// ---------------------------------------------------------------- settings

void Rigidbody2D::setBodyType(RigidbodyType2D value) {
    bodyType_ = value;
    if (rt_->body == nullptr) return;
    // SetType drops the body's contacts, so the neighbours are woken while they can still be
    // found.
    PhysicsWorld::wakeTouching(*rt_->body);
    rt_->body->SetType(toB2(value));
    // SetType also recomputes the mass from the shapes; this puts the set mass back. Velocities
    // that a change to Static has zeroed do not return.
    applyMass();
}

void Rigidbody2D::setSimulated(bool value) {
    simulated_ = value;
    applyEnabled();
}

void Rigidbody2D::setMass(float value) {
    // Checked before anything is stored, so a refused value leaves the old mass in place.
    requireNotNegative(*this, "mass", value);
    mass_ = value < MIN_MASS ? MIN_MASS : value;
    applyMass();
}

Vector2 Rigidbody2D::velocity() const {
    return rt_->body != nullptr ? fromB2(rt_->body->GetLinearVelocity()) : velocity_;
}

void Rigidbody2D::setVelocity(Vector2 value) {
    requireFinite(*this, "velocity", value);
    if (rt_->body != nullptr) {
        rt_->body->SetLinearVelocity(toB2(value));
    } else {
        // Kept until createBody hands it over; from then on the body holds the velocity.
        velocity_ = value;
    }
}

float Rigidbody2D::angularVelocity() const {
    return rt_->body != nullptr ? toDegrees(rt_->body->GetAngularVelocity()) : angularVelocity_;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
    requireFinite(*this, "angularVelocity", degreesPerSecond);
    if (rt_->body != nullptr) {
        rt_->body->SetAngularVelocity(toRadians(degreesPerSecond));
    } else {
        angularVelocity_ = degreesPerSecond;
    }
}

Vector2 Rigidbody2D::centerOfMass() const {
    // applyMass gives a centre to dynamic bodies only, so for the others the stored point is the
    // one to report.
    if (rt_->body != nullptr && rt_->body->GetType() == b2_dynamicBody) return fromB2(rt_->body->GetLocalCenter());
    return centerOfMass_;
}

void Rigidbody2D::setCenterOfMass(Vector2 localPoint) {
    requireFinite(*this, "centerOfMass", localPoint);
    centerOfMass_ = localPoint;
    // From here on the centre no longer follows the colliders, and applyMass adds the inertia for
    // its distance from their centroid.
    useCustomCenterOfMass_ = true;
    applyMass();
}

Vector2 Rigidbody2D::worldCenterOfMass() const {
    if (rt_->body != nullptr) return fromB2(rt_->body->GetWorldCenter());
    return Vector2(transform().TransformPoint(centerOfMass_));
}

Vector2 Rigidbody2D::position() const {
    return rt_->body != nullptr ? fromB2(rt_->body->GetPosition()) : Vector2(transform().position());
}

void Rigidbody2D::setPosition(Vector2 value) {
    requireFinite(*this, "position", value);
    Transform& t = transform();
    // The transform's z is kept, since the physics knows only x and y.
    t.setPosition({value.x, value.y, t.position().z});
    if (b2Body* b = rt_->body) {
        moveBody(toB2(value), b->GetAngle());
        // Recorded after both have moved, so the noted version is the one the body already
        // matches.
        recordTransform();
    }
}

float Rigidbody2D::rotation() const {
    // Box2D does not wrap its angle: a body that has turned twice reads 720.
    return rt_->body != nullptr ? toDegrees(rt_->body->GetAngle()) : transform().eulerZ();
}

void Rigidbody2D::setRotation(float degrees) {
    requireFinite(*this, "rotation", degrees);
    transform().setEulerZ(degrees);
    if (b2Body* b = rt_->body) {
        // The body's origin is passed unchanged, so it turns about its origin and not about its
        // centre of mass.
        moveBody(b->GetPosition(), toRadians(degrees));
        recordTransform();
    }
}

void Rigidbody2D::setDrag(float value) {
    requireNotNegative(*this, "drag", value);
    // The field is kept beside the body's copy: drag() reads it, and createBody needs it if there
    // is no body yet.
    drag_ = value;
    if (rt_->body != nullptr) rt_->body->SetLinearDamping(value);
}

void Rigidbody2D::setAngularDrag(float value) {
    requireNotNegative(*this, "angularDrag", value);
    angularDrag_ = value;
    if (rt_->body != nullptr) rt_->body->SetAngularDamping(value);
}

void Rigidbody2D::setGravityScale(float value) {
    requireFinite(*this, "gravityScale", value);
    gravityScale_ = value;
    if (rt_->body != nullptr) rt_->body->SetGravityScale(value);
}

// ---------------------------------------------------------------- forces

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    requireFinite(*this, "AddForce.force", force);
    b2Body* b = rt_->body;
    // Unlike a velocity, a force is not kept for later; without a body it is lost.
    if (b == nullptr) return;
    // On a mass of 2, an impulse of 6 changes the velocity by 3 at once, while a force of 6 over a
    // step of 0.02 s changes it by 0.06. The `true` wakes a sleeping body.
    if (mode == ForceMode2D::Impulse) {
        b->ApplyLinearImpulseToCenter(toB2(force), true);
    } else {
        b->ApplyForceToCenter(toB2(force), true);
    }
}

void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 worldPosition, ForceMode2D mode) {
    requireFinite(*this, "AddForceAtPosition.force", force);
    requireFinite(*this, "AddForceAtPosition.position", worldPosition);
    b2Body* b = rt_->body;
    if (b == nullptr) return;
    // Away from the centre of mass the push also turns the body: (0, 10) applied 2 units to the
    // right of it gives a torque of 20, counter-clockwise.
    if (mode == ForceMode2D::Impulse) {
        b->ApplyLinearImpulse(toB2(force), toB2(worldPosition), true);
    } else {
        b->ApplyForce(toB2(force), toB2(worldPosition), true);
    }
}

bool Rigidbody2D::IsAwake() const { return rt_->body != nullptr && rt_->body->IsAwake(); }

void Rigidbody2D::WakeUp() {
    if (rt_->body != nullptr) rt_->body->SetAwake(true);
}

}  // namespace gr
