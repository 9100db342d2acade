#pragma once
// Colliders give an object a shape in the physics simulation: a circle, a
// box, a polygon or a chain of edges.
//
// A collider belongs to the nearest Rigidbody2D on its object or one of its
// ancestors (`attachedRigidbody`); with none it is static where its object
// is. Its shape follows its object's transform relative to that body,
// including the scale: a change of scale rebuilds the shape, and a scale of 0
// takes the shape out of the simulation until it grows again.
//
// Contacts reach the behaviours of the collider's object and, when the
// collider sits on a child object, of its body's object (see Collision2D.h).
// Which colliders touch is decided by their objects' layers
// (Physics2D::IgnoreLayerCollision).
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Bounds.h"
#include "foundation/Vector.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/physics/InstanceState.h"

class b2Body;
class b2Fixture;

namespace gr {

class PhysicsWorld;
class Rigidbody2D;
class Transform;

// Surface of a collider. Contacts mix friction as sqrt(a * b) and take the
// larger bounciness.
struct PhysicsMaterial2D {
    float friction = 0.4f;
    float bounciness = 0.0f;
    bool operator==(const PhysicsMaterial2D&) const = default;
};

// In templates: {"friction": 0.2, "bounciness": 0.5}; members left out keep
// their defaults.
template <>
struct FieldCodec<PhysicsMaterial2D> : CopyByValue {
    static void read(const nlohmann::json& j, PhysicsMaterial2D& out, TemplateReadContext& ctx);
};

// A collider's shape in its object's local space, offset applied, before
// scale and placement.
struct ColliderOutline {
    enum class Kind { Circle, Polygon, Edges };
    Kind kind = Kind::Circle;
    Vector2 center;
    float radius = 0.0f;
    // The polygon's outline (any winding; concave outlines are split) or the
    // edge chain's points in order.
    std::vector<Vector2> points;
};

class Collider2D : public Behaviour {
public:
    ~Collider2D() override;

    // A trigger reports overlaps (OnTriggerEnter2D / OnTriggerExit2D) and
    // pushes nothing.
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool value);
    // Shift of the shape in the object's local space.
    Vector2 offset() const { return offset_; }
    void setOffset(Vector2 value);
    const PhysicsMaterial2D& sharedMaterial() const { return material_; }
    // Friction and bounciness must be finite and not negative
    // (ArgumentOutOfRangeError otherwise).
    void setSharedMaterial(const PhysicsMaterial2D& value);

    // The world-space box around the shape as the transforms place it now;
    // an empty box at the object's position while the collider is disabled
    // or its object inactive.
    Bounds bounds() const;
    // The body the collider belongs to, or null when it is static on its own.
    Rigidbody2D* attachedRigidbody() const;
    // How many Box2D shapes stand for the collider in the simulation now: 0
    // while it is disabled, inactive, scaled to nothing or not yet built.
    int shapeCount() const { return static_cast<int>(rt_->fixtures.size()); }

    // The shape, for the physics world to build.
    virtual void describe(ColliderOutline& out) const = 0;

    // Template fields of every collider: isTrigger, offset, sharedMaterial
    // (and `enabled`, as for every behaviour).
    static std::vector<Field> fields();

protected:
    Collider2D() = default;
    // Called by the shape setters: the shape is rebuilt at the next sync.
    void shapeChanged();
    // The outline changed, so a warning about it may be given again.
    void outlineChanged();

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;

    struct Runtime {
        PhysicsWorld* world = nullptr;
        Transform* transform = nullptr;  // the object's, kept for the per-step loops
        int index = -1;                  // in the world's list of live colliders
        int dirtyIndex = -1;             // in the world's list of colliders to rebuild
        b2Body* body = nullptr;          // the body that carries the fixtures
        Rigidbody2D* attached = nullptr;
        b2Body* ownBody = nullptr;  // the static body of a collider without Rigidbody2D
        std::vector<b2Fixture*> fixtures;
        // Collider-local to body-local placement the fixtures were built with.
        float placement[6] = {1, 0, 0, 1, 0, 0};
        std::uint64_t syncedVersion = 0;
        // The last answer of findBody() and the versions it was found at.
        Rigidbody2D* foundBody = nullptr;
        std::uint64_t foundAtHierarchy = ~std::uint64_t{0};
        std::uint64_t foundAtPresence = ~std::uint64_t{0};
        int layer = 0;
        bool built = false;
        bool builtAsTrigger = false;
        // The outline could not be split completely; said once per outline.
        bool warnedOutline = false;
    };

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

    // The nearest live Rigidbody2D on the object or an ancestor.
    Rigidbody2D* findBody() const;
    // The same, remembered until a parent or a body anywhere changes (the
    // per-step path of a moved collider).
    Rigidbody2D* attachedBodyNow();
    // Brings the fixtures up to date with the body, placement and shape;
    // `shapeChanged` forces the shape to be rebuilt even if the placement
    // is the same.
    void refresh(bool shapeChanged);
    void destroyFixtures();
    // Leaves the simulation: fixtures and own body go.
    void detach();
    void applyMaterial();

    bool isTrigger_ = false;
    Vector2 offset_;
    PhysicsMaterial2D material_;
    InstanceState<Runtime> rt_;
};

class CircleCollider2D final : public Collider2D {
public:
    // Template fields: the collider's, and radius.
    static std::vector<Field> fields();
    float radius() const { return radius_; }
    // Must be finite and not negative (ArgumentOutOfRangeError otherwise).
    void setRadius(float value);
    void describe(ColliderOutline& out) const override;

private:
    float radius_ = 0.5f;
};

class BoxCollider2D final : public Collider2D {
public:
    // Template fields: the collider's, and size.
    static std::vector<Field> fields();
    Vector2 size() const { return size_; }
    // Both sides finite and not negative (ArgumentOutOfRangeError otherwise).
    void setSize(Vector2 value);
    void describe(ColliderOutline& out) const override;

private:
    Vector2 size_{1.0f, 1.0f};
};

// A closed outline. Convex outlines of up to 8 points are one shape; others
// are split into triangles. An outline that crosses itself keeps the
// triangles found before the crossing and logs a warning.
class PolygonCollider2D final : public Collider2D {
public:
    // Template fields: the collider's, and points.
    static std::vector<Field> fields();
    const std::vector<Vector2>& points() const { return points_; }
    // Every point finite (ArgumentOutOfRangeError otherwise).
    void setPoints(std::vector<Vector2> value);
    void describe(ColliderOutline& out) const override;

private:
    std::vector<Vector2> points_;
};

// An open chain of segments, solid from both sides. A closed ring repeats its
// first point at the end.
class EdgeCollider2D final : public Collider2D {
public:
    // Template fields: the collider's, and points.
    static std::vector<Field> fields();
    const std::vector<Vector2>& points() const { return points_; }
    // Every point finite (ArgumentOutOfRangeError otherwise).
    void setPoints(std::vector<Vector2> value);
    int pointCount() const { return static_cast<int>(points_.size()); }
    int edgeCount() const { return points_.size() < 2 ? 0 : static_cast<int>(points_.size()) - 1; }
    void describe(ColliderOutline& out) const override;

private:
    std::vector<Vector2> points_{{-0.5f, 0.0f}, {0.5f, 0.0f}};
};

GR_COMPONENT(CircleCollider2D, "CircleCollider2D");
GR_COMPONENT(BoxCollider2D, "BoxCollider2D");
GR_COMPONENT(PolygonCollider2D, "PolygonCollider2D");
GR_COMPONENT(EdgeCollider2D, "EdgeCollider2D");

}  // namespace gr
