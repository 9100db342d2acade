#pragma once
// A planet: a gravity source with a solid round surface. The level builds
// one per placement of the level's planet list.
#include "level/Attractor.h"
#include "platform/engine/Ref.h"
#include "platform/physics/Collider2D.h"

namespace gr {

class Planet : public Attractor {
public:
    // The planet's solid surface.
    Ref<CircleCollider2D> surfaceCollider;
    // Set when the player's vehicle first lands on it.
    bool isVisited = false;

    Planet() = default;
    Planet(const Planet&) = default;

    // Radius of the surface in the planet's own space (without its scale); 0
    // without a collider.
    float surfaceRadius() const;
    // Radius of the surface in the world: the local radius times the planet's
    // local scale x.
    float worldSurfaceRadius() const;
};

}  // namespace gr
