#pragma once
// Collects Box2D's begin and end callbacks during a step as touching pairs
// of colliders, and after the step reports each pair's enter, stay or exit
// to the behaviours of both sides. Nothing reaches game code from inside a
// Box2D callback. Internal to src/platform/physics/.
//
// A pair is two colliders, however many of their shapes touch: it enters
// when the first shape contact begins and exits when the last one ends. The
// tables are reused from step to step, so steady play allocates nothing.
//
// Contact points are worked out from Box2D's manifolds only when a hook asks
// for them, once per pair and step. They must read as if taken before any
// hook of the pair ran, so whatever moves a body or changes a shape while
// the hooks run calls keepPoints() first; a contact that ends meanwhile
// hands its points over before it goes.
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/physics/Collision2D.h"

namespace gr {

class Behaviour;
class Collider2D;
class GameObject;
class Rigidbody2D;

class ContactTracker final : public b2ContactListener {
public:
    // Shape contacts remembered per pair for reading contact points.
    static constexpr int MAX_TRACKED = 8;

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    // Reports every pair once: enter, stay (solid pairs only) or exit.
    void dispatch();
    // Touching pairs, including those waiting to report their exit.
    std::size_t pairCount() const { return pairs_.size(); }

    // Works out the points of the pair being reported if a hook may still
    // ask for them. Call before moving a body or changing a shape; cheap when
    // nothing is owed.
    void keepPoints() {
        if (pointsOwed_) buildPoints();
    }
    // Box2D world manifolds worked out so far (one per shape contact whose
    // points a hook asked for), for tests and benchmarks.
    std::uint64_t manifoldsBuilt() const { return manifoldsBuilt_; }

private:
    friend class Collision2D;
    enum class Kind { Enter, Stay, Exit };

    struct Pair {
        std::uint64_t idA = 0;  // the smaller instance id
        std::uint64_t idB = 0;
        Ref<Collider2D> a;
        Ref<Collider2D> b;
        // The bodies the colliders were on when they met; a pair whose body
        // goes (even if the collider stays) is never reported again.
        Ref<Rigidbody2D> bodyA;
        Ref<Rigidbody2D> bodyB;
        bool hadBodyA = false;
        bool hadBodyB = false;
        // The colliders' objects (a component never changes object), read
        // once the Refs say the colliders live.
        GameObject* objectA = nullptr;
        GameObject* objectB = nullptr;
        // The Box2D bodies of the first tracked shape contact's two sides (a's
        // and b's), kept up to date as shape contacts begin and end; null
        // while none is tracked.
        b2Body* shapeBodyA = nullptr;
        b2Body* shapeBodyB = nullptr;
        // Addresses that reporting the pair reads, asked for a few pairs
        // ahead; never read through here.
        const void* ahead[6] = {};
        b2Contact* contacts[MAX_TRACKED] = {};
        int tracked = 0;
        int touching = 0;
        bool sensor = false;
        bool entered = false;
        bool finished = false;
        // Velocity of b's body relative to a's when they met and when they parted.
        Vector2 enterVelocity;
        Vector2 exitVelocity;
    };

    // The pair's index for a contact's two colliders, or -1; `a`/`b` get the
    // colliders ordered as in the pair.
    int locate(b2Contact* contact, Collider2D*& a, Collider2D*& b) const;
    int find(std::uint64_t idA, std::uint64_t idB) const;
    void insertSlot(std::size_t index);
    void rebuildSlots();

    void deliver(std::size_t index, Kind kind);
    void deliverSides();
    void deliverTo(GameObject& target, bool sideA);
    // The body of the current pair's side a (or b): that of its shapes while
    // they touch, else what the collider says.
    Rigidbody2D* bodyOfSide(bool sideA) const;
    // Velocity of that body, zero without one.
    Vector2 velocityOfSide(bool sideA) const;
    void readAhead(const Pair& p) const;
    static void readComponentsAhead(const Pair& p);
    static void noteShapeBodies(Pair& p);
    // True once either side of the current pair has been destroyed.
    bool pairGone() const;
    void takeSnapshot();
    // Fills both points of view with the current pair's contact points.
    void buildPoints();
    // The pair is done: a collision kept by reference reads no points.
    void dropOwedPoints();

    std::vector<Pair> pairs_;
    // Open addressing from a pair's ids to its index in pairs_; -1 is empty.
    std::vector<std::int32_t> slots_;

    // The pair being reported and its two points of view, filled when the
    // first behaviour needs them.
    std::size_t current_ = 0;
    Kind kind_ = Kind::Enter;
    bool snapshotTaken_ = false;
    // The snapshot's contact points are still to be worked out.
    bool pointsOwed_ = false;
    std::uint64_t manifoldsBuilt_ = 0;
    // A handler ran for the current pair, so it may have destroyed a side.
    bool handlerRan_ = false;
    Collision2D sideA_;
    Collision2D sideB_;
    bool dispatching_ = false;
};

}  // namespace gr
