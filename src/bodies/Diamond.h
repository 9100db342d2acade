#pragma once
// A diamond: the level's objective. Collecting every diamond opens the end
// portal; the level counts them through OnTriggered.
#include <vector>

#include "bodies/Collectable.h"
#include "platform/graphics/SpriteRenderer.h"

namespace gr {

class Diamond : public Collectable {
public:
    // The diamond's picture; its glow and its pick-up animation change it.
    Ref<SpriteRenderer> spriteRenderer;
    // Seconds between two glow colour changes.
    float glowDuration = 2.0f;
    // Set at pick-up: stops the glow and any further pick-up.
    bool triggered = false;
    // Raised at pick-up, before the pick-up events of every collectable.
    Event<> OnTriggered;

    Diamond() = default;
    Diamond(const Diamond&) = default;

    // The record as a diamond's, or null when it is another kind.
    const ScriptableDiamond* diamondProperties() const { return dynamic_cast<const ScriptableDiamond*>(properties); }

    static std::vector<Field> fields() {
        return Field::extend(Collectable::fields(), {field("spriteRenderer", &Diamond::spriteRenderer),
                                                     field("glowDuration", &Diamond::glowDuration)});
    }
};

GR_COMPONENT(Diamond, "Diamond");

}  // namespace gr
