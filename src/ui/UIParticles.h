#pragma once
// Draws the particles of the ParticleSystem on the same object as part of
// the interface, so sparks can burst over a screen (the cameras never draw
// the interface layer). The system simulates as usual, in its local space,
// which on a canvas is canvas units from the centre of this rectangle.
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/Graphic.h"

namespace gr {

class ParticleSystem;

class UIParticles : public Graphic {
public:
    UIParticles() { raycastTarget = false; }
    UIParticles(const UIParticles&) = default;
    static std::vector<Field> fields() { return Graphic::fields(); }

    void populate(UIMesh& mesh, const Rect& rect) const override;
    bool hitTest(Vector2 /*local*/, const Rect& /*rect*/) const override { return false; }
};
GR_COMPONENT(UIParticles, "UIParticles");

}  // namespace gr
