#pragma once
// What a contact hook receives. After every fixed step the physics world
// reports, for each pair of colliders:
//   OnCollisionEnter2D  in the step they start touching,
//   OnCollisionStay2D   in every later step while they touch,
//   OnCollisionExit2D   in the step they part (or one is disabled),
// and, when one of them is a trigger, OnTriggerEnter2D / OnTriggerExit2D.
// Each hook reaches every behaviour (enabled or not) of both colliders'
// objects and of their bodies' objects, from the point of view of that side:
// `otherCollider` is the side's own collider, `collider` the one it touched.
// Nothing is reported for a collider or body that has been destroyed.
//
// A Collision2D may be kept after the hook (it holds weak references); its
// contacts are a snapshot taken after the step, before any hook of the pair
// ran. The points are worked out only when a hook first asks for them
// (contactCount, GetContact, contacts, or a copy of the collision), so hooks
// that never look at them cost no contact geometry. Ask during the hook or
// copy the collision there: a reference kept past the hook reads no points.
#include <array>
#include <span>

#include "foundation/Vector.h"
#include "platform/engine/Ref.h"
#include "platform/physics/Collider2D.h"

namespace gr {

class GameObject;
class Transform;
class Rigidbody2D;

struct ContactPoint2D {
    // World point where the two shapes meet.
    Vector2 point;
    // Unit normal of the touched surface, pointing from `collider` (the
    // other side) towards `otherCollider` (this side).
    Vector2 normal;
    // Distance between the shapes along the normal; negative when they
    // overlap.
    float separation = 0.0f;
    // Impulses the solver applied at this point in the last step.
    float normalImpulse = 0.0f;
    float tangentImpulse = 0.0f;
    // Velocity of the other side's body relative to this side's body.
    Vector2 relativeVelocity;

    Collider2D* collider() const { return collider_.get(); }
    Collider2D* otherCollider() const { return otherCollider_.get(); }
    Rigidbody2D* rigidbody() const;
    Rigidbody2D* otherRigidbody() const;

private:
    friend class ContactTracker;
    Ref<Collider2D> collider_;
    Ref<Collider2D> otherCollider_;
};

class ContactTracker;

class Collision2D {
public:
    // At most this many points are reported per pair and step.
    static constexpr int MAX_CONTACTS = 4;

    Collision2D() = default;
    // A copy has the points of the original, worked out now if they were not.
    Collision2D(const Collision2D& other);
    Collision2D& operator=(const Collision2D& other);

    // The collider touched, and its body and object.
    Collider2D* collider() const { return collider_.get(); }
    Rigidbody2D* rigidbody() const;
    GameObject* gameObject() const;
    Transform* transform() const;
    // This side's own collider and body.
    Collider2D* otherCollider() const { return otherCollider_.get(); }
    Rigidbody2D* otherRigidbody() const;

    int contactCount() const {
        ensurePoints();
        return contactCount_;
    }
    // Contact i, 0 <= i < contactCount() (ArgumentOutOfRangeError otherwise).
    const ContactPoint2D& GetContact(int index) const;
    std::span<const ContactPoint2D> contacts() const {
        ensurePoints();
        return {contacts_.data(), static_cast<std::size_t>(contactCount_)};
    }
    // Velocity of the touched collider's body relative to this side's body;
    // for an enter, the velocity the two met with (before the step resolved
    // the contact).
    Vector2 relativeVelocity() const { return relativeVelocity_; }

private:
    friend class ContactTracker;
    // Has the tracker fill in the points while they are still to come.
    void ensurePoints() const {
        if (pointsFrom_ != nullptr) takePoints();
    }
    void takePoints() const;

    Ref<Collider2D> collider_;
    Ref<Collider2D> otherCollider_;
    // The tracker that owes this collision its points, or null once they are in.
    mutable ContactTracker* pointsFrom_ = nullptr;
    mutable std::array<ContactPoint2D, MAX_CONTACTS> contacts_{};
    mutable int contactCount_ = 0;
    Vector2 relativeVelocity_;
};

}  // namespace gr
