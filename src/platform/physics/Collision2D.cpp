/*
 * Serves hook code from a collision's weak references and contact points. Point access and copying
 * first go through ensurePoints, which has the tracker deliver points still owed. A copy owes
 * nothing to the tracker, so it keeps its points after the hook.
 */
#include "platform/physics/Collision2D.h"

#include <string>

#include "foundation/Errors.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/Rigidbody2D.h"

namespace gr {

namespace {
// Null means the collider is gone or has no body.
Rigidbody2D* bodyOf(const Collider2D* c) { return c != nullptr ? c->attachedRigidbody() : nullptr; }
}  // namespace

Rigidbody2D* ContactPoint2D::rigidbody() const { return bodyOf(collider()); }
Rigidbody2D* ContactPoint2D::otherRigidbody() const { return bodyOf(otherCollider()); }

Collision2D::Collision2D(const Collision2D& other)
    : collider_(other.collider_), otherCollider_(other.otherCollider_), relativeVelocity_(other.relativeVelocity_) {
    // Must run before the arrays are copied: while points are owed, contactCount_ is 0. The new
    // object's pointsFrom_ stays null by default.
    other.ensurePoints();
    contacts_ = other.contacts_;
    contactCount_ = other.contactCount_;
}

Collision2D& Collision2D::operator=(const Collision2D& other) {
    if (this == &other) return *this;
    other.ensurePoints();
    collider_ = other.collider_;
    otherCollider_ = other.otherCollider_;
    relativeVelocity_ = other.relativeVelocity_;
    contacts_ = other.contacts_;
    contactCount_ = other.contactCount_;
    // Otherwise the next read could still turn to the tracker, although the copied points are
    // complete.
    pointsFrom_ = nullptr;
    return *this;
}

// buildPoints fills both sides' views and clears both pointsFrom_, so one call serves the pair.
void Collision2D::takePoints() const { pointsFrom_->buildPoints(); }

Rigidbody2D* Collision2D::rigidbody() const { return bodyOf(collider()); }
Rigidbody2D* Collision2D::otherRigidbody() const { return bodyOf(otherCollider()); }

GameObject* Collision2D::gameObject() const {
    Collider2D* c = collider();
    return c != nullptr ? &c->gameObject() : nullptr;
}

Transform* Collision2D::transform() const {
    Collider2D* c = collider();
    return c != nullptr ? &c->transform() : nullptr;
}

const ContactPoint2D& Collision2D::GetContact(int index) const {
    // Precedes the range check, which needs the final count; an exit has no points, so even index
    // 0 throws.
    ensurePoints();
    if (index < 0 || index >= contactCount_) {
        throw ArgumentOutOfRangeError("contact " + std::to_string(index) + " is out of range for a collision with " +
                                          std::to_string(contactCount_) + " contact points",
                                      "index");
    }
    return contacts_[static_cast<std::size_t>(index)];
}

}  // namespace gr
