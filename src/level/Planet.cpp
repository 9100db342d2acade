/*
 * Both radii derive from the collider: radius 2 at x scale 1.5 gives 3 in the world.
 */
#include "level/Planet.h"

#include "platform/engine/Transform.h"

namespace gr {

float Planet::surfaceRadius() const { return surfaceCollider ? surfaceCollider->radius() : 0.0f; }

float Planet::worldSurfaceRadius() const { return surfaceRadius() * transform().localScale().x; }

}  // namespace gr
