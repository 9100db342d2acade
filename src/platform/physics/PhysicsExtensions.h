#pragma once
// The scene-object and body helpers of the game's extension methods: the
// ones that need transforms, bodies or contact reports (the plain value
// helpers are in foundation/ExtensionMethods.h). Angles in degrees,
// counter-clockwise positive.
#include "foundation/Vector.h"

namespace gr {

class Collision2D;
class Component;
class Rigidbody2D;
class Transform;

// Turns the transform so that its right (+x) axis points at `target`, then
// by `anglesOffset` more.
void LookAt2D(Transform& transform, Vector2 target, float anglesOffset = 0.0f);
// The same for a body, measured from the body's position and written as the
// body's rotation.
void LookAt2D(Rigidbody2D& body, Vector2 target, float anglesOffset = 0.0f);
// Turns the transform so that its up (+y) axis points along `direction`.
void LookRotation2D(Transform& transform, Vector2 direction);
// Activates or deactivates the component's whole object.
void SetActive(Component& component, bool active);
// Sets the body's object's local scale to `newScale` and moves the body so
// that it keeps its place relative to `pivot` (x and y) at the new scale.
// The ratio comes from the x scales alone (uniform scaling).
void ScaleAround(Rigidbody2D& body, Vector3 pivot, Vector3 newScale);
// The world point of the report's first contact; an ArgumentOutOfRangeError
// when it has none (an exit report, or a trigger).
Vector2 CollisionPoint(const Collision2D& collision);

}  // namespace gr
