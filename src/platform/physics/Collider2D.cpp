/*
 * Keeps Box2D fixtures in step with the game's colliders. Setters and OnEnable mark a collider
 * dirty in its world; refresh() then finds the rigidbody it belongs to, or gives it a static body
 * of its own, and builds or reshapes the fixtures. Each shape class supplies describe(), which
 * writes its outline in local coordinates, and both refresh() and bounds() work from that outline.
 * The runtime record rt_ holds the fixtures, the bodies and the state they were built from, and
 * detach() takes it all down when the collider is disabled or destroyed.
 */
#include "platform/physics/Collider2D.h"

#include <algorithm>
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
using detail::Placement2D;
using detail::requireFinite;
using detail::requireNotNegative;
using detail::ShapeBuilder;
using detail::ShapePiece;
using detail::toB2;
using detail::toDegrees;
using detail::toRadians;

namespace {
// Placements closer than this count as the same (world units).
constexpr float PLACEMENT_TOLERANCE = 1e-5f;

// Runs before the setters store the points, and names the offending entry by its index, such as
// "points[2]".
void requireFinitePoints(const Collider2D& collider, const std::vector<Vector2>& points) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!detail::isFinite(points[i]))
            detail::failNotFinite(collider, "points[" + std::to_string(i) + "]", points[i]);
    }
}

// The offset is added in local space, so the object's rotation and scale apply to it too. Old
// points are cleared first because out may be a buffer other colliders have used.
void describePoints(ColliderOutline& out, ColliderOutline::Kind kind, const std::vector<Vector2>& points,
                    Vector2 offset) {
    out.kind = kind;
    out.points.clear();
    for (const Vector2& p : points) out.points.push_back(p + offset);
}

// Pieces are compared by position as well as by type, because refresh() refits fixture i from
// piece i and a shape cannot change its type in place.
bool samePieceKinds(const std::vector<b2Fixture*>& fixtures, const std::vector<ShapePiece>& pieces) {
    if (fixtures.size() != pieces.size()) return false;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (fixtures[i]->GetType() != pieces[i].type) return false;
    }
    return true;
}
}  // namespace

Collider2D::~Collider2D() = default;

// ---------------------------------------------------------------- template fields

void FieldCodec<PhysicsMaterial2D>::read(const nlohmann::json& j, PhysicsMaterial2D& out, TemplateReadContext& ctx) {
    detail::readNumberMembers(j, {{"friction", &out.friction, true}, {"bounciness", &out.bounciness, true}}, ctx);
}

std::vector<Field> Collider2D::fields() {
    return {field("isTrigger", &Collider2D::isTrigger_), field("offset", &Collider2D::offset_),
            field("sharedMaterial", &Collider2D::material_)};
}

std::vector<Field> CircleCollider2D::fields() {
    return Field::extend(Collider2D::fields(),
                         {detail::checkedField("radius", &CircleCollider2D::radius_,
                                               detail::FieldCheck<float>(detail::finiteNotNegative))});
}

std::vector<Field> BoxCollider2D::fields() {
    return Field::extend(Collider2D::fields(), {detail::checkedField("size", &BoxCollider2D::size_,
                                                                     detail::FieldCheck<Vector2>(detail::finiteSize))});
}

std::vector<Field> PolygonCollider2D::fields() {
    return Field::extend(Collider2D::fields(), {field("points", &PolygonCollider2D::points_)});
}

std::vector<Field> EdgeCollider2D::fields() {
    return Field::extend(Collider2D::fields(), {field("points", &EdgeCollider2D::points_)});
}

// ---------------------------------------------------------------- settings

void Collider2D::setIsTrigger(bool value) {
    // Switching between solid and trigger makes refresh() rebuild the fixtures, so an unchanged
    // value is not worth marking.
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    shapeChanged();
}

void Collider2D::setOffset(Vector2 value) {
    requireFinite(*this, "offset", value);
    offset_ = value;
    shapeChanged();
}

void Collider2D::setSharedMaterial(const PhysicsMaterial2D& value) {
    requireNotNegative(*this, "sharedMaterial.friction", value.friction);
    requireNotNegative(*this, "sharedMaterial.bounciness", value.bounciness);
    material_ = value;
    // A material does not alter the shape, so it goes straight to the live fixtures and the
    // collider is not marked dirty.
    applyMaterial();
}

// A collider that is disabled or has not met a world yet needs no mark, since OnEnable marks it
// anyway.
void Collider2D::shapeChanged() {
    if (rt_->world != nullptr && isActiveAndEnabled()) rt_->world->markDirty(*this);
}

void Collider2D::outlineChanged() {
    // New points may cross themselves anew, so the warning in refresh() is allowed once more.
    rt_->warnedOutline = false;
    shapeChanged();
}

void Collider2D::applyMaterial() {
    // Without fixtures there is nothing to update; refresh() reads material_ when it creates them.
    if (rt_->fixtures.empty()) return;
    for (b2Fixture* f : rt_->fixtures) {
        f->SetFriction(material_.friction);
        f->SetRestitution(material_.bounciness);
    }
    // Contacts mix the two materials when they begin; refresh the ones alive.
    for (b2ContactEdge* e = rt_->body->GetContactList(); e != nullptr; e = e->next) {
        b2Contact* c = e->contact;
        // The body's contact list also covers fixtures of other colliders on the same body, so
        // each contact is checked for one of ours.
        const auto mine = [&](b2Fixture* f) {
            return std::find(rt_->fixtures.begin(), rt_->fixtures.end(), f) != rt_->fixtures.end();
        };
        if (mine(c->GetFixtureA()) || mine(c->GetFixtureB())) {
            c->ResetFriction();
            c->ResetRestitution();
        }
    }
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // Once built, the answer is the body the fixtures really sit on. Before that, or while
    // disabled, it is looked up in the hierarchy.
    return rt_->world != nullptr && isActiveAndEnabled() && rt_->built ? rt_->attached : findBody();
}

// Worked out from the outline and the current transform rather than from the fixtures, so it
// reflects a move or a new size before refresh() has run. A disabled collider or one without
// points gives an empty box at the object's position.
Bounds Collider2D::bounds() const {
    const Vector3 origin = transform().position();
    if (!isActiveAndEnabled()) return Bounds(origin, Vector3::zero());
    ColliderOutline outline;
    describe(outline);
    const Placement2D world = Placement2D::world(transform());
    Bounds b;
    if (outline.kind == ColliderOutline::Kind::Circle) {
        const Vector2 c = world.apply(outline.center);
        // One factor scales the whole radius, so the circle stays round under uneven scaling. A
        // radius of 0.5 with a factor of 3 gives r = 1.5 and a box 3 by 3.
        const float r = outline.radius * world.maxAxisScale();
        b = Bounds({c.x, c.y, origin.z}, {2.0f * r, 2.0f * r, 0.0f});
    } else if (!outline.points.empty()) {
        // Starts from the first point rather than from zero, which would stretch the box to the
        // world origin. Points are transformed before they are compared, since rotation changes
        // which of them is outermost.
        Vector2 lo = world.apply(outline.points.front()), hi = lo;
        for (const Vector2& p : outline.points) {
            const Vector2 q = world.apply(p);
            lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
            hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
        }
        b.setMinMax({lo.x, lo.y, origin.z}, {hi.x, hi.y, origin.z});
    } else {
        b = Bounds(origin, Vector3::zero());
    }
    return b;
}

// ---------------------------------------------------------------- lifecycle

void Collider2D::OnEnable() {
    // The world is remembered here, and the setters, OnDisable and OnDestroy all go by it. No
    // fixture is made at this point; that is left to refresh().
    PhysicsWorld& world = PhysicsWorld::current();
    rt_->world = &world;
    rt_->transform = &transform();
    // Contacts hold weak references to the collider and visit its object:
    // make their lifelines now rather than in the step.
    (void)lifeline();
    (void)gameObject().lifeline();
    world.addCollider(*this);
    world.markDirty(*this);
}

void Collider2D::OnDisable() {
    if (rt_->world == nullptr) return;
    detach();
    rt_->world->removeCollider(*this);
}

void Collider2D::OnDestroy() {
    if (rt_->world == nullptr) return;
    // Harmless after OnDisable: with no fixtures and no own body left, detach() has nothing to
    // destroy. The index check keeps an unregistered collider from being removed again.
    detach();
    if (rt_->index >= 0) rt_->world->removeCollider(*this);
}

// The nearest body wins, starting with the collider's own object. A rigidbody that is disabled or
// has no Box2D body yet is passed over, and the search goes on upwards.
Rigidbody2D* Collider2D::findBody() const {
    for (const Transform* t = &transform(); t != nullptr; t = t->parent()) {
        Rigidbody2D* rb = t->gameObject().GetComponent<Rigidbody2D>();
        if (rb != nullptr && rb->body() != nullptr && rb->isActiveAndEnabled()) return rb;
    }
    return nullptr;
}

// Caches findBody(), whose walk up the parents would be costly for every refresh. The result holds
// while neither the hierarchy nor the set of rigidbodies has changed version; a result of null is
// cached too.
Rigidbody2D* Collider2D::attachedBodyNow() {
    Runtime& rt = *rt_;
    const std::uint64_t hierarchy = Transform::hierarchyVersion();
    const std::uint64_t presence = Rigidbody2D::presenceVersion();
    if (rt.foundAtHierarchy != hierarchy || rt.foundAtPresence != presence) {
        rt.foundBody = findBody();
        rt.foundAtHierarchy = hierarchy;
        rt.foundAtPresence = presence;
    }
    return rt.foundBody;
}

void Collider2D::destroyFixtures() {
    if (rt_->fixtures.empty()) return;
    // Neighbours are found through the contacts, and DestroyFixture removes those, so waking comes
    // first.
    PhysicsWorld::wakeTouching(*rt_->body);
    for (b2Fixture* f : rt_->fixtures) rt_->body->DestroyFixture(f);
    rt_->fixtures.clear();
    // The body lost part of its shape. This needs attached to still be the old body, so callers
    // change it afterwards.
    if (rt_->attached != nullptr) rt_->attached->applyMass();
}

void Collider2D::detach() {
    // Fixtures go before the body: Box2D frees a body's fixtures along with it, which would leave
    // dangling pointers in the list.
    destroyFixtures();
    if (rt_->ownBody != nullptr) {
        rt_->world->box2d().DestroyBody(rt_->ownBody);
        rt_->ownBody = nullptr;
    }
    rt_->body = nullptr;
    rt_->attached = nullptr;
    // Makes the next refresh() rebuild, even if nothing else has changed.
    rt_->built = false;
}

// Brings the fixtures in line with the object, doing as little as it can: nothing if shape and
// placement still match, a refit in place if the pieces are of the same kinds, and new fixtures
// otherwise.
void Collider2D::refresh(bool shapeChanged) {
    PhysicsWorld& world = *rt_->world;
    Transform& t = transform();
    Rigidbody2D* rb = attachedBodyNow();
    const bool rebuild = !rt_->built || rb != rt_->attached || rt_->builtAsTrigger != isTrigger_;
    if (rebuild) {
        // Must come before attached and body are reassigned, as the old fixtures belong to the old
        // body.
        destroyFixtures();
        if (rb != nullptr && rt_->ownBody != nullptr) {
            world.box2d().DestroyBody(rt_->ownBody);
            rt_->ownBody = nullptr;
        }
        rt_->attached = rb;
        rt_->builtAsTrigger = isTrigger_;
        rt_->built = true;
    }
    rt_->layer = gameObject().layer();

    // A collider without a body sits on a static body of its own, placed
    // where its object is.
    if (rb == nullptr) {
        const Vector3 p = t.position();
        const float angle = toRadians(t.eulerZ());
        if (rt_->ownBody == nullptr) {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = toB2(p);
            def.angle = angle;
            rt_->ownBody = world.box2d().CreateBody(&def);
        } else if (rt_->ownBody->GetPosition() != toB2(p) ||
                   std::fabs(rt_->ownBody->GetAngle() - angle) > PLACEMENT_TOLERANCE) {
            // Wakes what rested on the collider at its old place, and after the move what lies
            // around the new one.
            PhysicsWorld::wakeTouching(*rt_->ownBody);
            rt_->ownBody->SetTransform(toB2(p), angle);
            world.wakeAround(*rt_->ownBody);
        }
        rt_->body = rt_->ownBody;
    } else {
        rt_->body = rb->body();
    }

    b2Body& body = *rt_->body;
    // The placement is relative to the body, because fixtures live in body coordinates. It is
    // taken after the static body has been moved, or it would be measured from the old position.
    const Placement2D placement = Placement2D::relative(t, fromB2(body.GetPosition()), toDegrees(body.GetAngle()));
    // A collider that simply travels with its body ends here, since its placement relative to that
    // body stays the same.
    if (!rebuild && !shapeChanged && placement.nearlyEquals(rt_->placement, PLACEMENT_TOLERANCE)) {
        rt_->syncedVersion = t.version();
        return;
    }
    // Stored just when the shape is updated, so small shifts add up instead of being lost: three
    // moves of 0.000004 make 0.000012, which is past the tolerance of 0.00001.
    placement.store(rt_->placement);

    // Outline, pieces and shapes use buffers owned by the world and shared by its colliders, so
    // nothing may hold on to them after this call.
    ColliderOutline& outline = world.outlineScratch();
    describe(outline);
    std::vector<ShapePiece>& pieces = world.pieceScratch();
    const bool complete = world.shapeBuilder().build(outline, placement, pieces);
    if (!complete && !rt_->warnedOutline) {
        rt_->warnedOutline = true;
        Log::Warning(type().name + " of \"" + name() + "\"" +
                     ": the outline crosses itself; only the part before the crossing is solid");
    }

    if (samePieceKinds(rt_->fixtures, pieces)) {
        // Same kinds of pieces: reshape them where they are, so touching
        // contacts carry on instead of ending and beginning again.
        for (std::size_t i = 0; i < pieces.size(); ++i) ShapeBuilder::refit(*rt_->fixtures[i]->GetShape(), pieces[i]);
        if (!pieces.empty()) body.SetTransform(body.GetPosition(), body.GetAngle());  // refreshes the broad-phase boxes
    } else {
        destroyFixtures();
        b2FixtureDef def;
        def.density = 1.0f;
        def.friction = material_.friction;
        def.restitution = material_.bounciness;
        def.isSensor = isTrigger_;
        // Leads from a fixture back to its collider. The pointer is raw, so the fixtures must be
        // gone before the collider is.
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
        rt_->fixtures.reserve(pieces.size());
        for (const ShapePiece& piece : pieces) {
            // CreateFixture copies the shape, so one scratch shape can serve every piece in turn.
            def.shape = &ShapeBuilder::toShape(piece, world.shapeScratch());
            rt_->fixtures.push_back(body.CreateFixture(&def));
        }
    }
    if (!pieces.empty()) {
        if (body.GetType() != b2_staticBody) body.SetAwake(true);
        world.wakeAround(body);
    }
    // Fixtures were added or reshaped, so the body's mass has to be worked out again.
    if (rb != nullptr) rb->applyMass();
    (void)t.position();
    rt_->syncedVersion = t.version();
}

// ---------------------------------------------------------------- shapes

void CircleCollider2D::setRadius(float value) {
    requireNotNegative(*this, "radius", value);
    radius_ = value;
    shapeChanged();
}

void CircleCollider2D::describe(ColliderOutline& out) const {
    out.kind = ColliderOutline::Kind::Circle;
    out.center = offset();
    out.radius = radius_;
    out.points.clear();
}

// A box cannot cross itself, so there is no outline warning to reset and shapeChanged() is enough.
void BoxCollider2D::setSize(Vector2 value) {
    requireNotNegative(*this, "size.x", value.x);
    requireNotNegative(*this, "size.y", value.y);
    size_ = value;
    shapeChanged();
}

// Corners run counter-clockwise from the lower left. Size (2, 1) with offset (1, 0) gives (0,
// -0.5), (2, -0.5), (2, 0.5), (0, 0.5).
void BoxCollider2D::describe(ColliderOutline& out) const {
    const Vector2 h = size_ * 0.5f, o = offset();
    out.kind = ColliderOutline::Kind::Polygon;
    out.points.clear();
    out.points.push_back({o.x - h.x, o.y - h.y});
    out.points.push_back({o.x + h.x, o.y - h.y});
    out.points.push_back({o.x + h.x, o.y + h.y});
    out.points.push_back({o.x - h.x, o.y + h.y});
}

void PolygonCollider2D::setPoints(std::vector<Vector2> value) {
    requireFinitePoints(*this, value);
    points_ = std::move(value);
    outlineChanged();
}

void PolygonCollider2D::describe(ColliderOutline& out) const {
    describePoints(out, ColliderOutline::Kind::Polygon, points_, offset());
}

void EdgeCollider2D::setPoints(std::vector<Vector2> value) {
    requireFinitePoints(*this, value);
    points_ = std::move(value);
    outlineChanged();
}

// Differs from the polygon in kind alone: the points are a line to collide with, not the border of
// a solid area.
void EdgeCollider2D::describe(ColliderOutline& out) const {
    describePoints(out, ColliderOutline::Kind::Edges, points_, offset());
}

}  // namespace gr
