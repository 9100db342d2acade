#pragma once
// Friction and bounciness of a collider's surface (planet surfaces, tyres),
// authored as a named record of kind "PhysicsMaterial2D"; the physics layer
// applies it to colliders as its own PhysicsMaterial2D value.
#include "content/ContentRecord.h"

namespace gr {

class PhysicsMaterialRecord : public ContentRecord {
public:
    static constexpr std::string_view KIND = "PhysicsMaterial2D";
    std::string_view kind() const override { return KIND; }

    float friction = 0.4f;
    float bounciness = 0.0f;
};

}  // namespace gr
