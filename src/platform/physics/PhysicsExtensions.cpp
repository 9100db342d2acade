/*
 * Turns and scales objects through either their transform or their body, working angles out with
 * atan2 and converting them to degrees.
 */
#include "platform/physics/PhysicsExtensions.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace gr {

namespace {
// From (0, 0) to (0, 2) gives 90 plus the offset; when both points coincide, atan2 yields 0 and
// only the offset is left.
float angleTowards(Vector2 from, Vector2 target, float anglesOffset) {
    return std::atan2(target.y - from.y, target.x - from.x) * DEG_PER_RAD + anglesOffset;
}
}  // namespace

void LookAt2D(Transform& transform, Vector2 target, float anglesOffset) {
    transform.setEulerZ(angleTowards(Vector2(transform.position()), target, anglesOffset));
}

void LookAt2D(Rigidbody2D& body, Vector2 target, float anglesOffset) {
    body.setRotation(angleTowards(body.position(), target, anglesOffset));
}

// The up axis sits 90 degrees ahead of the right axis, so direction (1, 0) needs a rotation of
// -90.
void LookRotation2D(Transform& transform, Vector2 direction) {
    transform.setEulerZ(std::atan2(direction.y, direction.x) * DEG_PER_RAD - 90.0f);
}

void SetActive(Component& component, bool active) { component.gameObject().SetActive(active); }

// The old scale is copied before it is overwritten, as the ratio needs both. Going from scale 1 to
// 3 with the pivot at x 0, a body at x 2 moves to 6.
void ScaleAround(Rigidbody2D& body, Vector3 pivot, Vector3 newScale) {
    const Vector2 p = body.position();
    Transform& t = body.transform();
    const Vector3 s = t.localScale();
    t.setLocalScale(newScale);
    const float ratio = newScale.x / s.x;
    body.setPosition({pivot.x + (p.x - pivot.x) * ratio, pivot.y + (p.y - pivot.y) * ratio});
}

Vector2 CollisionPoint(const Collision2D& collision) { return collision.GetContact(0).point; }

}  // namespace gr
