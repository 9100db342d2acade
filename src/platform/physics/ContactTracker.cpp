#include "platform/physics/ContactTracker.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/Box2DConversions.h"
#include "platform/physics/Rigidbody2D.h"

namespace gr {

using detail::fromB2;

namespace {
Collider2D* colliderOf(b2Fixture* fixture) { return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer); }

// Velocity of the fixture's body: what Box2D has now, before the step has
// resolved a contact that is just beginning.
b2Vec2 velocityOf(b2Fixture* fixture) { return fixture->GetBody()->GetLinearVelocity(); }

Rigidbody2D* bodyOf(b2Fixture* fixture) {
    return reinterpret_cast<Rigidbody2D*>(fixture->GetBody()->GetUserData().pointer);
}

// True once the collider, the body it met with or an object above it has
// been destroyed, or is waiting to be at the end of the frame (which can
// only be while something waits: `anyPending`).
bool isGone(const Ref<Collider2D>& collider, const Ref<Rigidbody2D>& body, bool hadBody, bool anyPending) {
    const Collider2D* c = collider.get();
    if (c == nullptr || (hadBody && !body)) return true;
    if (!anyPending) return false;
    if (c->destroyPending() || (hadBody && body->destroyPending())) return true;
    for (const Transform* t = &c->transform(); t != nullptr; t = t->parent()) {
        if (t->gameObject().destroyPending()) return true;
    }
    return false;
}

std::size_t hashIds(std::uint64_t a, std::uint64_t b) {
    std::uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2));
    h ^= h >> 29;
    return static_cast<std::size_t>(h);
}

template <typename Hook>
void guarded(Behaviour& b, const char* hook, Hook&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error(std::string(hook) + " of \"" + b.name() + "\" (" + b.type().name + ") failed: " + e.what());
    } catch (...) {
        Log::Error(std::string(hook) + " of \"" + b.name() + "\" (" + b.type().name + ") failed: unknown error");
    }
}
}  // namespace

// ---------------------------------------------------------------- pair table

int ContactTracker::find(std::uint64_t idA, std::uint64_t idB) const {
    if (slots_.empty()) return -1;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hashIds(idA, idB) & mask;; i = (i + 1) & mask) {
        const std::int32_t index = slots_[i];
        if (index < 0) return -1;
        const Pair& p = pairs_[static_cast<std::size_t>(index)];
        if (p.idA == idA && p.idB == idB) return index;
    }
}

void ContactTracker::insertSlot(std::size_t index) {
    if (slots_.size() < 2 * (pairs_.size() + 1)) {
        rebuildSlots();  // grows and already holds `index`
        return;
    }
    const std::size_t mask = slots_.size() - 1;
    const Pair& p = pairs_[index];
    std::size_t i = hashIds(p.idA, p.idB) & mask;
    while (slots_[i] >= 0) i = (i + 1) & mask;
    slots_[i] = static_cast<std::int32_t>(index);
}

void ContactTracker::rebuildSlots() {
    std::size_t size = slots_.empty() ? 64 : slots_.size();
    while (size < 2 * (pairs_.size() + 1)) size *= 2;
    slots_.assign(size, -1);
    const std::size_t mask = size - 1;
    for (std::size_t index = 0; index < pairs_.size(); ++index) {
        const Pair& p = pairs_[index];
        std::size_t i = hashIds(p.idA, p.idB) & mask;
        while (slots_[i] >= 0) i = (i + 1) & mask;
        slots_[i] = static_cast<std::int32_t>(index);
    }
}

int ContactTracker::locate(b2Contact* contact, Collider2D*& a, Collider2D*& b) const {
    a = colliderOf(contact->GetFixtureA());
    b = colliderOf(contact->GetFixtureB());
    if (a == nullptr || b == nullptr) return -1;
    if (a->instanceId() > b->instanceId()) std::swap(a, b);
    return find(a->instanceId(), b->instanceId());
}

// ---------------------------------------------------------------- Box2D callbacks

void ContactTracker::BeginContact(b2Contact* contact) {
    Collider2D* a = nullptr;
    Collider2D* b = nullptr;
    int index = locate(contact, a, b);
    if (a == nullptr || b == nullptr) return;
    if (index < 0) {
        Pair p;
        p.idA = a->instanceId();
        p.idB = b->instanceId();
        p.a.reset(a);
        p.b.reset(b);
        p.sensor = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
        const bool flipped = colliderOf(contact->GetFixtureA()) != a;
        b2Fixture* fa = flipped ? contact->GetFixtureB() : contact->GetFixtureA();
        b2Fixture* fb = flipped ? contact->GetFixtureA() : contact->GetFixtureB();
        p.enterVelocity = fromB2(velocityOf(fb) - velocityOf(fa));
        p.bodyA.reset(bodyOf(fa));
        p.bodyB.reset(bodyOf(fb));
        p.hadBodyA = bodyOf(fa) != nullptr;
        p.hadBodyB = bodyOf(fb) != nullptr;
        p.objectA = &a->gameObject();
        p.objectB = &b->gameObject();
        p.ahead[0] = a->lifeline();
        p.ahead[1] = b->lifeline();
        p.ahead[2] = bodyOf(fa);
        p.ahead[3] = bodyOf(fb);
        p.ahead[4] = p.hadBodyA ? bodyOf(fa)->lifeline() : nullptr;
        p.ahead[5] = p.hadBodyB ? bodyOf(fb)->lifeline() : nullptr;
        pairs_.push_back(std::move(p));
        index = static_cast<int>(pairs_.size() - 1);
        insertSlot(static_cast<std::size_t>(index));
    }
    Pair& p = pairs_[static_cast<std::size_t>(index)];
    if (p.tracked < MAX_TRACKED) p.contacts[p.tracked++] = contact;
    ++p.touching;
    noteShapeBodies(p);
}

void ContactTracker::EndContact(b2Contact* contact) {
    Collider2D* a = nullptr;
    Collider2D* b = nullptr;
    const int index = locate(contact, a, b);
    if (index < 0) return;
    // A hook of the pair being reported may still ask for this contact's
    // points (a hook of that pair ended it).
    if (pointsOwed_ && static_cast<std::size_t>(index) == current_) buildPoints();
    Pair& p = pairs_[static_cast<std::size_t>(index)];
    for (int i = 0; i < p.tracked; ++i) {
        if (p.contacts[i] == contact) {
            p.contacts[i] = p.contacts[--p.tracked];
            p.contacts[p.tracked] = nullptr;
            break;
        }
    }
    noteShapeBodies(p);
    if (p.touching > 0) --p.touching;
    if (p.touching == 0) {
        const bool flipped = colliderOf(contact->GetFixtureA()) != a;
        const b2Vec2 va = velocityOf(flipped ? contact->GetFixtureB() : contact->GetFixtureA());
        const b2Vec2 vb = velocityOf(flipped ? contact->GetFixtureA() : contact->GetFixtureB());
        p.exitVelocity = fromB2(vb - va);
    }
}

void ContactTracker::noteShapeBodies(Pair& p) {
    if (p.tracked == 0) {
        p.shapeBodyA = p.shapeBodyB = nullptr;
        return;
    }
    b2Contact* contact = p.contacts[0];
    const bool flipped = colliderOf(contact->GetFixtureA()) != p.a.get();
    p.shapeBodyA = (flipped ? contact->GetFixtureB() : contact->GetFixtureA())->GetBody();
    p.shapeBodyB = (flipped ? contact->GetFixtureA() : contact->GetFixtureB())->GetBody();
}

// ---------------------------------------------------------------- reporting

void ContactTracker::dispatch() {
    if (dispatching_) return;
    dispatching_ = true;
    bool finishedAny = false;
    // By index: reporting never adds pairs, but a handler may end contacts.
    // The pairs' objects lie all over memory, so they are asked for a few
    // pairs ahead.
    constexpr std::size_t AHEAD = 8, COMPONENTS_AHEAD = 3;
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
        if (i + AHEAD < pairs_.size()) readAhead(pairs_[i + AHEAD]);
        if (i + COMPONENTS_AHEAD < pairs_.size()) readComponentsAhead(pairs_[i + COMPONENTS_AHEAD]);
        if (pairs_[i].touching == 0) {
            if (!pairs_[i].entered) {
                pairs_[i].entered = true;
                deliver(i, Kind::Enter);
            }
            deliver(i, Kind::Exit);
            pairs_[i].finished = true;
            finishedAny = true;
        } else if (!pairs_[i].entered) {
            pairs_[i].entered = true;
            deliver(i, Kind::Enter);
        } else if (!pairs_[i].sensor) {
            deliver(i, Kind::Stay);
        }
    }
    if (finishedAny) {
        std::erase_if(pairs_, [](const Pair& p) { return p.finished; });
        rebuildSlots();
    }
    dispatching_ = false;
}

void ContactTracker::readAhead(const Pair& p) const {
    __builtin_prefetch(p.objectA);
    __builtin_prefetch(p.objectB);
    for (const void* address : p.ahead) __builtin_prefetch(address);
    for (b2Body* body : {p.shapeBodyA, p.shapeBodyB}) {
        if (body == nullptr) continue;
        __builtin_prefetch(&body->GetLinearVelocity());
        __builtin_prefetch(&body->GetUserData());
    }
}

// The components whose hook flags reporting reads; the objects are in the
// cache by now (readAhead), and read only while their colliders live.
void ContactTracker::readComponentsAhead(const Pair& p) {
    const auto components = [](const Ref<Collider2D>& collider, const GameObject* object) {
        if (!collider) return;
        __builtin_prefetch(object->lifeline());  // the walk over its behaviours holds a reference
        for (int k = 0; k < object->componentCount(); ++k) __builtin_prefetch(object->componentAt(k));
    };
    components(p.a, p.objectA);
    components(p.b, p.objectB);
}

bool ContactTracker::pairGone() const {
    const Pair& p = pairs_[current_];
    const Engine* engine = Engine::currentOrNull();
    const bool anyPending = engine == nullptr || engine->pendingDestroyCount() > 0;
    return isGone(p.a, p.bodyA, p.hadBodyA, anyPending) || isGone(p.b, p.bodyB, p.hadBodyB, anyPending);
}

void ContactTracker::deliver(std::size_t index, Kind kind) {
    current_ = index;
    kind_ = kind;
    snapshotTaken_ = false;
    handlerRan_ = false;
    if (pairGone()) return;
    deliverSides();
    dropOwedPoints();
}

void ContactTracker::deliverSides() {
    const std::size_t index = current_;
    for (int side = 0; side < 2; ++side) {
        const Pair& p = pairs_[index];
        GameObject& object = side == 0 ? *p.objectA : *p.objectB;
        // The body's object is above the collider's, so it lives while the pair does.
        Rigidbody2D* body = bodyOfSide(side == 0);
        GameObject* bodyObject = body != nullptr && &body->gameObject() != &object ? &body->gameObject() : nullptr;
        deliverTo(object, side == 0);
        if (handlerRan_ && pairGone()) return;
        if (bodyObject != nullptr) {
            deliverTo(*bodyObject, side == 0);
            if (handlerRan_ && pairGone()) return;
        }
    }
}

void ContactTracker::deliverTo(GameObject& target, bool sideA) {
    if (!target.activeInHierarchy()) return;
    const bool sensor = pairs_[current_].sensor;
    // Only behaviours with a contact hook of their own are visited.
    target.forEachBehaviourWith(HOOK_CONTACTS, [&](Behaviour& behaviour) {
        if (handlerRan_ && pairGone()) return;
        handlerRan_ = true;
        if (sensor) {
            const Pair& p = pairs_[current_];
            Collider2D& touched = sideA ? *p.b : *p.a;
            if (kind_ == Kind::Exit) {
                guarded(behaviour, "OnTriggerExit2D", [&] { behaviour.OnTriggerExit2D(touched); });
            } else {
                guarded(behaviour, "OnTriggerEnter2D", [&] { behaviour.OnTriggerEnter2D(touched); });
            }
            return;
        }
        if (!snapshotTaken_) takeSnapshot();
        const Collision2D& collision = sideA ? sideA_ : sideB_;
        switch (kind_) {
            case Kind::Enter:
                guarded(behaviour, "OnCollisionEnter2D", [&] { behaviour.OnCollisionEnter2D(collision); });
                break;
            case Kind::Stay:
                guarded(behaviour, "OnCollisionStay2D", [&] { behaviour.OnCollisionStay2D(collision); });
                break;
            case Kind::Exit:
                guarded(behaviour, "OnCollisionExit2D", [&] { behaviour.OnCollisionExit2D(collision); });
                break;
        }
    });
}

// The shapes that touch are on the body the collider is attached to; read
// from them, the body costs no look-up through the collider.
Rigidbody2D* ContactTracker::bodyOfSide(bool sideA) const {
    const Pair& p = pairs_[current_];
    b2Body* shapes = sideA ? p.shapeBodyA : p.shapeBodyB;
    if (shapes == nullptr) return (sideA ? *p.a : *p.b).attachedRigidbody();
    return reinterpret_cast<Rigidbody2D*>(shapes->GetUserData().pointer);
}

Vector2 ContactTracker::velocityOfSide(bool sideA) const {
    const Pair& p = pairs_[current_];
    b2Body* shapes = sideA ? p.shapeBodyA : p.shapeBodyB;
    if (shapes == nullptr) {
        const Rigidbody2D* body = (sideA ? *p.a : *p.b).attachedRigidbody();
        return body != nullptr ? body->velocity() : Vector2{};
    }
    // A collider without a body of its own sits still on a static body.
    return shapes->GetUserData().pointer != 0 ? fromB2(shapes->GetLinearVelocity()) : Vector2{};
}

// Both points of view of the current pair, read before any of its handlers
// has run.
void ContactTracker::takeSnapshot() {
    snapshotTaken_ = true;
    const Pair& p = pairs_[current_];
    Vector2 relative;  // of b's body relative to a's
    switch (kind_) {
        case Kind::Enter:
            relative = p.enterVelocity;
            break;
        case Kind::Exit:
            relative = p.exitVelocity;
            break;
        case Kind::Stay:
            relative = velocityOfSide(false) - velocityOfSide(true);
            break;
    }
    sideA_.collider_ = p.b;
    sideA_.otherCollider_ = p.a;
    sideA_.relativeVelocity_ = relative;
    sideB_.collider_ = p.a;
    sideB_.otherCollider_ = p.b;
    sideB_.relativeVelocity_ = -relative;

    sideA_.contactCount_ = 0;
    sideB_.contactCount_ = 0;
    // An exit has no points; the others get theirs when a hook asks.
    pointsOwed_ = kind_ != Kind::Exit;
    sideA_.pointsFrom_ = sideB_.pointsFrom_ = pointsOwed_ ? this : nullptr;
}

// The contact points of the current pair from Box2D's manifolds. Nothing has
// moved a body or changed a shape since the step (keepPoints sees to that),
// so they are what they were before the pair's first hook.
void ContactTracker::buildPoints() {
    pointsOwed_ = false;
    sideA_.pointsFrom_ = sideB_.pointsFrom_ = nullptr;
    const Pair& p = pairs_[current_];
    const Vector2 relative = sideA_.relativeVelocity_;
    int count = 0;
    for (int i = 0; i < p.tracked && count < Collision2D::MAX_CONTACTS; ++i) {
        b2Contact* contact = p.contacts[i];
        const b2Manifold* manifold = contact->GetManifold();
        b2WorldManifold world;
        contact->GetWorldManifold(&world);
        ++manifoldsBuilt_;
        // Box2D's normal points from fixture A to B; make it point from a to b.
        const b2Vec2 n = colliderOf(contact->GetFixtureA()) == p.a.get() ? world.normal : -world.normal;
        for (int j = 0; j < manifold->pointCount && count < Collision2D::MAX_CONTACTS; ++j, ++count) {
            ContactPoint2D& ca = sideA_.contacts_[static_cast<std::size_t>(count)];
            ContactPoint2D& cb = sideB_.contacts_[static_cast<std::size_t>(count)];
            ca.point = cb.point = fromB2(world.points[j]);
            ca.separation = cb.separation = world.separations[j];
            ca.normalImpulse = cb.normalImpulse = manifold->points[j].normalImpulse;
            ca.tangentImpulse = cb.tangentImpulse = manifold->points[j].tangentImpulse;
            ca.normal = fromB2(-n);  // from b towards a
            cb.normal = fromB2(n);
            ca.relativeVelocity = relative;
            cb.relativeVelocity = -relative;
            ca.collider_ = p.b;
            ca.otherCollider_ = p.a;
            cb.collider_ = p.a;
            cb.otherCollider_ = p.b;
        }
    }
    sideA_.contactCount_ = count;
    sideB_.contactCount_ = count;
}

void ContactTracker::dropOwedPoints() {
    if (!pointsOwed_) return;
    pointsOwed_ = false;
    sideA_.pointsFrom_ = sideB_.pointsFrom_ = nullptr;
}

}  // namespace gr
