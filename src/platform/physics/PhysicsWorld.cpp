#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "foundation/Errors.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/Box2DConversions.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Joint2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace gr {

using detail::fromB2;
using detail::toB2;
using detail::toDegrees;
using detail::toRadians;

namespace {
Collider2D* colliderOf(b2Fixture* fixture) { return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer); }

// Walks `list` calling `visit(item)`. The items lie all over memory, so
// each item's `state(item)` (an address computed without reading) is asked
// for a few items ahead, and a little later `ahead(item)` asks for what
// visiting it will read through that state (its transform, its object).
template <typename T, typename State, typename Ahead, typename Visit>
void walkPrefetched(const std::vector<T*>& list, State&& state, Ahead&& ahead, Visit&& visit) {
    constexpr std::size_t AHEAD = 12;
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 2 * AHEAD < count) __builtin_prefetch(state(list[i + 2 * AHEAD]));
        if (i + AHEAD < count) ahead(*list[i + AHEAD]);
        visit(*list[i]);
    }
}

// Asks for every cache line of a transform (they are read and written
// throughout: parent, local pose, cached world pose, version).
void prefetchTransform(const Transform* t) {
    const char* p = reinterpret_cast<const char*>(t);
    for (std::size_t offset = 0; offset < sizeof(Transform); offset += 64) __builtin_prefetch(p + offset);
}

int depthOf(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.parent(); p != nullptr; p = p->parent()) ++depth;
    return depth;
}

}  // namespace

PhysicsWorld::PhysicsWorld() : world_(b2Vec2(0.0f, DEFAULT_GRAVITY_Y)) {
    std::fill(std::begin(collisionMask_), std::end(collisionMask_), 0xFFFFFFFFu);
    world_.SetContactListener(&contacts_);
    world_.SetContactFilter(this);
    world_.SetDestructionListener(this);
    b2BodyDef def;
    def.type = b2_staticBody;
    ground_ = world_.CreateBody(&def);
}

PhysicsWorld::~PhysicsWorld() {
    world_.SetContactListener(nullptr);
    world_.SetContactFilter(nullptr);
    world_.SetDestructionListener(nullptr);
}

PhysicsWorld& PhysicsWorld::current() { return Engine::current().getOrAddSystem<PhysicsWorld>(); }

PhysicsWorld* PhysicsWorld::currentOrNull() {
    Engine* engine = Engine::currentOrNull();
    return engine != nullptr ? engine->findSystem<PhysicsWorld>() : nullptr;
}

// ---------------------------------------------------------------- settings

Vector2 PhysicsWorld::gravity() const { return fromB2(world_.GetGravity()); }

void PhysicsWorld::setGravity(Vector2 value) {
    if (!detail::isFinite(value)) {
        throw ArgumentOutOfRangeError(
            "gravity must be finite, not (" + std::to_string(value.x) + ", " + std::to_string(value.y) + ")", "value");
    }
    world_.SetGravity(toB2(value));
    // Sleeping bodies would not notice a new gravity.
    for (Rigidbody2D* rb : bodies_) {
        if (rb->body()->GetType() == b2_dynamicBody) rb->body()->SetAwake(true);
    }
}

void PhysicsWorld::setLayersCollide(int layer1, int layer2, bool collide) {
    const std::uint32_t bit1 = 1u << layer1, bit2 = 1u << layer2;
    if (collide) {
        collisionMask_[layer1] |= bit2;
        collisionMask_[layer2] |= bit1;
    } else {
        collisionMask_[layer1] &= ~bit2;
        collisionMask_[layer2] &= ~bit1;
    }
    for (Collider2D* c : colliders_) refilter(*c);
}

bool PhysicsWorld::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
    const Collider2D* a = colliderOf(fixtureA);
    const Collider2D* b = colliderOf(fixtureB);
    if (a == nullptr || b == nullptr) return true;
    return layersCollide(a->gameObject().layer(), b->gameObject().layer());
}

void PhysicsWorld::refilter(Collider2D& collider) {
    for (b2Fixture* f : collider.rt_->fixtures) f->Refilter();
}

void PhysicsWorld::SayGoodbye(b2Joint* joint) {
    if (auto* j = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer)) {
        j->rt_->joint = nullptr;
        j->rt_->own = nullptr;
        j->rt_->connected = nullptr;
        if (j->isActiveAndEnabled()) markDirty(*j);
    }
}

void PhysicsWorld::SayGoodbye(b2Fixture* fixture) {
    if (Collider2D* c = colliderOf(fixture)) {
        std::erase(c->rt_->fixtures, fixture);
        if (c->isActiveAndEnabled()) markDirty(*c);
    }
}

// ---------------------------------------------------------------- bookkeeping

void PhysicsWorld::addBody(Rigidbody2D& body) { appendTo(bodies_, body); }
void PhysicsWorld::removeBody(Rigidbody2D& body) { removeFrom(bodies_, body); }

void PhysicsWorld::addCollider(Collider2D& collider) { appendTo(colliders_, collider); }
void PhysicsWorld::removeCollider(Collider2D& collider) {
    removeFrom(colliders_, collider);
    leaveDirty(dirtyColliders_, collider);
}
void PhysicsWorld::markDirty(Collider2D& collider) { enterDirty(dirtyColliders_, collider); }

void PhysicsWorld::addJoint(Joint2D& joint) { appendTo(joints_, joint); }
void PhysicsWorld::removeJoint(Joint2D& joint) {
    removeFrom(joints_, joint);
    leaveDirty(dirtyJoints_, joint);
}
void PhysicsWorld::markDirty(Joint2D& joint) { enterDirty(dirtyJoints_, joint); }

void PhysicsWorld::wakeAround(b2Body& body) {
    struct Wake final : b2QueryCallback {
        bool ReportFixture(b2Fixture* fixture) override {
            if (fixture->GetBody()->GetType() != b2_staticBody) fixture->GetBody()->SetAwake(true);
            return true;
        }
    } wake;
    if (!body.IsEnabled()) return;
    for (b2Fixture* f = body.GetFixtureList(); f != nullptr; f = f->GetNext()) {
        const b2Shape& shape = *f->GetShape();
        for (int32 child = 0; child < shape.GetChildCount(); ++child) {
            b2AABB box;
            shape.ComputeAABB(&box, body.GetTransform(), child);
            world_.QueryAABB(&wake, box);
        }
    }
}

void PhysicsWorld::wakeTouching(b2Body& body) {
    for (b2ContactEdge* e = body.GetContactList(); e != nullptr; e = e->next) {
        if (e->contact->IsTouching()) e->other->SetAwake(true);
    }
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::fixedStep() { step(Time::fixedDeltaTime()); }

void PhysicsWorld::step(float dt) {
    if (stepping_) {
        Log::Warning("a physics step was asked for while one was running; ignored");
        return;
    }
    stepping_ = true;
    syncTransforms();
    world_.Step(dt, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
    writeBack();
    contacts_.dispatch();
    stepping_ = false;
}

void PhysicsWorld::syncTransforms() {
    contacts_.keepPoints();  // a contact hook may have asked for the sync
    const auto bodyState = [](const Rigidbody2D* rb) { return &*rb->rt_; };
    const auto colliderState = [](const Collider2D* c) { return &*c->rt_; };
    walkPrefetched(
        bodies_, bodyState, [](const Rigidbody2D& rb) { prefetchTransform(rb.rt_->transform); },
        [&](Rigidbody2D& rb) {
            if (rb.rt_->transform->version() != rb.rt_->syncedVersion) pushTransform(rb);
        });
    walkPrefetched(
        colliders_, colliderState,
        [](const Collider2D& c) {
            prefetchTransform(c.rt_->transform);
            __builtin_prefetch(&c.gameObject());
        },
        [&](Collider2D& c) { checkCollider(c); });
    flushPending();
}

void PhysicsWorld::pushTransform(Rigidbody2D& rb) {
    const Transform& t = rb.transform();
    b2Body* b = rb.body();
    const Vector3 p = t.position();
    const float angle = detail::nearestEquivalentAngle(b->GetAngle(), toRadians(t.eulerZ()));
    if (b->GetPosition() != toB2(p) || angle != b->GetAngle()) {
        if (b->GetType() == b2_staticBody) wakeTouching(*b);
        b->SetTransform(toB2(p), angle);
        if (b->GetType() == b2_staticBody) {
            wakeAround(*b);
        } else {
            b->SetAwake(true);
        }
    }
    rb.rt_->syncedVersion = t.version();
}

void PhysicsWorld::checkCollider(Collider2D& collider) {
    auto& rt = *collider.rt_;
    if (rt.dirtyIndex >= 0) return;  // rebuilt in flushPending
    if (const int layer = collider.gameObject().layer(); layer != rt.layer) {
        rt.layer = layer;
        refilter(collider);
    }
    if (rt.transform->version() != rt.syncedVersion) collider.refresh(false);
}

void PhysicsWorld::flushPending() {
    contacts_.keepPoints();
    for (std::size_t i = 0; i < dirtyColliders_.size(); ++i) {
        Collider2D* c = dirtyColliders_[i];
        if (c == nullptr) continue;
        c->rt_->dirtyIndex = -1;
        c->refresh(true);
    }
    dirtyColliders_.clear();

    // Joints whose bodies are not there yet stay on the list and try again.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < dirtyJoints_.size(); ++i) {
        Joint2D* j = dirtyJoints_[i];
        if (j == nullptr) continue;
        if (j->tryBuild()) {
            j->rt_->dirtyIndex = -1;
        } else {
            j->rt_->dirtyIndex = static_cast<int>(kept);
            dirtyJoints_[kept++] = j;
        }
    }
    dirtyJoints_.resize(kept);
    // Joints just built took the masses as they are, so only a change since
    // the joints last followed sends them round.
    if (massChanges_ != massChangesFollowed_) {
        massChangesFollowed_ = massChanges_;
        for (Joint2D* j : joints_) j->followMasses();
    }
}

// Writes the body's pose to its transform if the step moved it. Nothing
// written later moves this transform again (roots go first, then nested
// bodies parents first), so it is recorded as synced at once.
void PhysicsWorld::writePose(Rigidbody2D& rb) {
    b2Body* b = rb.body();
    auto& rt = *rb.rt_;
    if (!b->IsEnabled() || b->GetType() == b2_staticBody) return;
    const bool awake = b->IsAwake();
    const bool moved = awake || rt.wasAwake;  // the step that put it to sleep moved it too
    rt.wasAwake = awake;
    if (!moved) return;
    Transform& t = *rt.transform;
    const b2Vec2& p = b->GetPosition();
    // The step leaves depth alone. Under a parent it has just moved, the
    // transform's own world pose is stale and about to be replaced, so its
    // depth is read through the parent rather than by working the pose out.
    const Transform* parent = t.parent();
    const float z = parent == nullptr ? t.localPosition().z : parent->TransformPoint(t.localPosition()).z;
    t.SetPoseAndCache({p.x, p.y, z}, toDegrees(b->GetAngle()));
    rb.recordTransform();
}

void PhysicsWorld::writeBack() {
    nested_.clear();
    const auto stateOf = [](const auto* item) { return &*item->rt_; };
    const auto transformAhead = [](const auto& item) { prefetchTransform(item.rt_->transform); };
    const auto bodyAhead = [](const Rigidbody2D& rb) {
        prefetchTransform(rb.rt_->transform);
        // What writePose reads of the Box2D body: flags and type, then the pose.
        const char* b = reinterpret_cast<const char*>(rb.rt_->body);
        __builtin_prefetch(b);
        __builtin_prefetch(b + 64);
    };
    walkPrefetched(bodies_, stateOf, bodyAhead, [&](Rigidbody2D& rb) {
        if (rb.rt_->transform->parent() == nullptr) {
            writePose(rb);
        } else {
            rb.rt_->depth = depthOf(*rb.rt_->transform);
            nested_.push_back(&rb);
        }
    });
    // Bodies under other objects go parents first, so a child's pose is
    // written after its parent has moved it. Nested bodies that were not
    // written but moved with a parent follow their transform at the next sync.
    // Most lie one level down (wheels under a vehicle): sorting is needed
    // only when the depths differ.
    const bool oneLevel = std::all_of(nested_.begin(), nested_.end(), [&](const Rigidbody2D* rb) {
        return rb->rt_->depth == nested_.front()->rt_->depth;
    });
    if (!oneLevel) {
        std::sort(nested_.begin(), nested_.end(),
                  [](const Rigidbody2D* a, const Rigidbody2D* b) { return a->rt_->depth < b->rt_->depth; });
    }
    for (Rigidbody2D* rb : nested_) writePose(*rb);
    walkPrefetched(colliders_, stateOf, transformAhead, [](Collider2D& c) {
        const Transform& t = *c.rt_->transform;
        if (t.version() == c.rt_->syncedVersion) return;
        (void)t.position();
        c.rt_->syncedVersion = t.version();
    });
}

// ---------------------------------------------------------------- queries

RaycastHit2D PhysicsWorld::raycast(Vector2 origin, Vector2 direction, float distance, LayerMask mask) {
    flushPending();
    RaycastHit2D hit;
    if (!detail::isFinite(origin) || !detail::isFinite(direction) || !(distance > 0.0f)) return hit;
    const float dirLength = direction.magnitude();
    if (dirLength <= 1e-12f) return hit;
    const float length = std::min(distance, Physics2D::MAX_RAY_DISTANCE);
    const Vector2 dir = direction / dirLength;
    const b2Vec2 p1 = toB2(origin);
    const b2Vec2 p2 = toB2(origin + dir * length);
    if (b2DistanceSquared(p1, p2) <= 0.0f) return hit;

    struct Closest final : b2RayCastCallback {
        LayerMask mask;
        bool triggers;
        float length;
        RaycastHit2D* hit;
        float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
            Collider2D* c = colliderOf(fixture);
            if (c == nullptr || (mask & ExtensionMethods::ToLayerMask(c->gameObject().layer())) == 0) return -1.0f;
            if (fixture->IsSensor() && !triggers) return -1.0f;
            hit->collider = c;
            hit->point = fromB2(point);
            hit->normal = fromB2(normal);
            hit->fraction = fraction;
            hit->distance = fraction * length;
            return fraction;
        }
    } callback;
    callback.mask = mask;
    callback.triggers = queriesHitTriggers_;
    callback.length = length;
    callback.hit = &hit;
    world_.RayCast(&callback, p1, p2);
    return hit;
}

Collider2D* PhysicsWorld::overlapCircle(Vector2 point, float radius, LayerMask mask,
                                        std::vector<Collider2D*>* results) {
    flushPending();
    if (results != nullptr) results->clear();
    if (!detail::isFinite(point) || !std::isfinite(radius) || radius < 0.0f) return nullptr;

    struct Overlaps final : b2QueryCallback {
        LayerMask mask;
        bool triggers;
        b2CircleShape circle;
        b2Transform at;
        std::vector<Collider2D*>* results;
        Collider2D* first = nullptr;
        bool ReportFixture(b2Fixture* fixture) override {
            Collider2D* c = colliderOf(fixture);
            if (c == nullptr || (mask & ExtensionMethods::ToLayerMask(c->gameObject().layer())) == 0) return true;
            if (fixture->IsSensor() && !triggers) return true;
            if (results != nullptr && std::find(results->begin(), results->end(), c) != results->end()) return true;
            const b2Shape* shape = fixture->GetShape();
            const b2Transform& xf = fixture->GetBody()->GetTransform();
            for (int32 child = 0; child < shape->GetChildCount(); ++child) {
                if (!b2TestOverlap(shape, child, &circle, 0, xf, at)) continue;
                if (first == nullptr) first = c;
                if (results == nullptr) return false;  // one is enough
                results->push_back(c);
                break;
            }
            return true;
        }
    } query;
    query.mask = mask;
    query.triggers = queriesHitTriggers_;
    query.circle.m_radius = radius;
    query.at.Set(toB2(point), 0.0f);
    query.results = results;
    b2AABB box;
    box.lowerBound = toB2(point - Vector2{radius, radius});
    box.upperBound = toB2(point + Vector2{radius, radius});
    world_.QueryAABB(&query, box);
    return query.first;
}

}  // namespace gr

// Box2D times the parts of every step for its b2Profile statistics, reading
// the wall clock a dozen times a step and twice per island. Nothing reads
// those figures, and Box2D 2.4 has no switch to leave them out, so its
// timer is defined here without a clock: these definitions take the place of
// the library's own (the library calls them through its symbol table), and
// every profile figure reads 0. Living in this file, they come with every
// program that has a physics world.
b2Timer::b2Timer() = default;
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.0f; }
