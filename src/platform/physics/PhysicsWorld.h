#pragma once
// The physics world of one engine: a Box2D world plugged into the frame loop
// as an engine system. Internal to src/platform/physics/ (game code uses
// Physics2D and the components).
//
// Every fixed step, after the FixedUpdate hooks:
//   1. sync: transforms moved since the last sync move their bodies and
//      colliders; pending colliders and joints are built;
//   2. Box2D steps (8 velocity and 3 position iterations);
//   3. the bodies' poses are written to their transforms, parents first;
//   4. contacts are reported (ContactTracker).
// The world is made by the first physics component of an engine (or by
// current()); an app that wants it at a fixed place among its systems adds
// it itself at start-up.
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "foundation/ExtensionMethods.h"
#include "foundation/Vector.h"
#include "platform/engine/EngineSystem.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/ShapeBuilder.h"

namespace gr {

class Collider2D;
class Joint2D;
class Rigidbody2D;

class PhysicsWorld final : public EngineSystem, private b2ContactFilter, private b2DestructionListener {
public:
    static constexpr int VELOCITY_ITERATIONS = 8;
    static constexpr int POSITION_ITERATIONS = 3;
    static constexpr float DEFAULT_GRAVITY_Y = -9.81f;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the current engine, added to it on first use; an
    // InvalidOperationError when no engine runs.
    static PhysicsWorld& current();
    // The current engine's world if it has one.
    static PhysicsWorld* currentOrNull();

    void fixedStep() override;
    // One step of `dt` seconds (sync, simulate, write back, report).
    void step(float dt);
    void syncTransforms();
    // Builds pending colliders and joints (what a query needs).
    void flushPending();

    b2World& box2d() { return world_; }
    // A static body at the origin for joints to the world.
    b2Body& groundBody() { return *ground_; }

    Vector2 gravity() const;
    void setGravity(Vector2 value);
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void setQueriesHitTriggers(bool value) { queriesHitTriggers_ = value; }
    bool layersCollide(int layer1, int layer2) const {
        return (collisionMask_[layer1 & 31] >> (layer2 & 31) & 1u) != 0;
    }
    void setLayersCollide(int layer1, int layer2, bool collide);

    RaycastHit2D raycast(Vector2 origin, Vector2 direction, float distance, LayerMask mask);
    // Colliders overlapping the circle into `results` (cleared first; once
    // each), or only whether there is one when `results` is null. Returns the
    // first found when `results` is null, else the first of `results`.
    Collider2D* overlapCircle(Vector2 point, float radius, LayerMask mask, std::vector<Collider2D*>* results);

    // Contacts being tracked, for tests.
    const ContactTracker& contacts() const { return contacts_; }
    // Call before moving a body outside the sync, so the contact hooks still
    // running see the points the step left (ContactTracker::keepPoints).
    void keepContactPoints() { contacts_.keepPoints(); }
    std::size_t liveBodyCount() const { return bodies_.size(); }

    // Bookkeeping called by the components.
    void addBody(Rigidbody2D& body);
    void removeBody(Rigidbody2D& body);
    void addCollider(Collider2D& collider);
    void removeCollider(Collider2D& collider);
    void markDirty(Collider2D& collider);
    void addJoint(Joint2D& joint);
    void removeJoint(Joint2D& joint);
    void markDirty(Joint2D& joint);
    // A body's mass or its spread changed: sprung joints follow at the next sync.
    void noteMassChanged() { ++massChanges_; }

    // Box2D leaves sleeping bodies asleep when the shapes under them change.
    // Wakes the bodies that may touch the body's shapes (after a shape
    // appeared, grew or moved), or that touch it now (before shapes go).
    void wakeAround(b2Body& body);
    static void wakeTouching(b2Body& body);

    detail::ShapeBuilder& shapeBuilder() { return shapes_; }
    std::vector<detail::ShapePiece>& pieceScratch() { return pieces_; }
    ColliderOutline& outlineScratch() { return outline_; }
    detail::ShapeScratch& shapeScratch() { return shapeScratch_; }

private:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;

    void pushTransform(Rigidbody2D& body);
    void checkCollider(Collider2D& collider);
    void writeBack();
    void writePose(Rigidbody2D& body);
    void refilter(Collider2D& collider);
    // Lists of components that keep their index in their runtime state: the
    // live list (`index`) and the list waiting for a rebuild (`dirtyIndex`,
    // whose removed entries read null until the list is processed).
    template <typename T>
    static void appendTo(std::vector<T*>& list, T& item) {
        if (item.rt_->index >= 0) return;
        item.rt_->index = static_cast<int>(list.size());
        list.push_back(&item);
    }
    template <typename T>
    static void enterDirty(std::vector<T*>& dirty, T& item) {
        if (item.rt_->dirtyIndex >= 0) return;
        item.rt_->dirtyIndex = static_cast<int>(dirty.size());
        dirty.push_back(&item);
    }
    template <typename T>
    static void leaveDirty(std::vector<T*>& dirty, T& item) {
        int& d = item.rt_->dirtyIndex;
        if (d < 0) return;
        dirty[static_cast<std::size_t>(d)] = nullptr;
        d = -1;
    }
    template <typename T>
    static void removeFrom(std::vector<T*>& list, T& item) {
        int& index = item.rt_->index;
        if (index < 0) return;
        T* last = list.back();
        list[static_cast<std::size_t>(index)] = last;
        last->rt_->index = index;
        list.pop_back();
        index = -1;
    }

    b2World world_;
    b2Body* ground_ = nullptr;
    ContactTracker contacts_;
    std::uint32_t collisionMask_[32];
    bool queriesHitTriggers_ = true;
    bool stepping_ = false;
    // Mass changes so far, and as of the last time the joints followed them.
    std::uint64_t massChanges_ = 0;
    std::uint64_t massChangesFollowed_ = 0;

    std::vector<Rigidbody2D*> bodies_;
    std::vector<Rigidbody2D*> nested_;  // scratch of writeBack
    std::vector<Collider2D*> colliders_;
    std::vector<Collider2D*> dirtyColliders_;
    std::vector<Joint2D*> joints_;
    std::vector<Joint2D*> dirtyJoints_;

    detail::ShapeBuilder shapes_;
    std::vector<detail::ShapePiece> pieces_;
    ColliderOutline outline_;
    detail::ShapeScratch shapeScratch_;
};

}  // namespace gr
