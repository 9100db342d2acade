#pragma once
// Friction and bounciness of a collider's surface (planet surfaces, tyres).
#include "content/ContentRecord.h"

namespace gr {

class PhysicsMaterial2D : public ContentRecord {
public:
    static constexpr std::string_view KIND = "PhysicsMaterial2D";
    std::string_view kind() const override { return KIND; }

    float friction = 0.4f;
    float bounciness = 0.0f;
};

}  // namespace gr
