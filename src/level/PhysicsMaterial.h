#pragma once
// Friction and bounciness of a collider's surface (planet surfaces, tyres):
// the record content files name with the kind "PhysicsMaterial2D". The
// physics layer's own value of the same two numbers is gr::PhysicsMaterial2D
// (Collider2D.h); the level turns one into the other when it builds a body.
#include "content/ContentRecord.h"

namespace gr {

class PhysicsMaterial : public ContentRecord {
public:
    static constexpr std::string_view KIND = "PhysicsMaterial2D";
    std::string_view kind() const override { return KIND; }

    float friction = 0.4f;
    float bounciness = 0.0f;
};

}  // namespace gr
