#pragma once
// A hittable part of the driver. Its first contact begin (while enabled and
// detecting) raises the class-wide OnHit and switches the part off, so each
// part reports at most one hit. The bounding belt is no hit: it only turns
// the vehicle back.
#include <vector>

#include "foundation/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"

namespace gr {

class Collision2D;

class BodyPart : public Behaviour {
public:
    // When false the part never reports hits.
    bool detectCollisions = true;
    // Raised when any body part is hit.
    static inline Event<> OnHit;

    BodyPart() = default;
    BodyPart(const BodyPart&) = delete;
    BodyPart& operator=(const BodyPart&) = delete;

    void OnCollisionEnter2D(const Collision2D& collision) override;

    // Template fields: detectCollisions.
    static std::vector<Field> fields();
};
GR_COMPONENT(BodyPart, "BodyPart");

}  // namespace gr
