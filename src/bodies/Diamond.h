#pragma once
// A diamond: the level's objective. Collecting every diamond opens the end
// portal; the level counts them through OnTriggered. While it waits it glows,
// cycling through its record's glow colours on real time (so it glows on
// while the game is paused); picked up, it shrinks, flashes its shine
// picture with a half turn, and shrinks away.
#include <vector>

#include "bodies/Collectable.h"
#include "platform/graphics/SpriteRenderer.h"

namespace gr {

class Diamond : public Collectable {
public:
    // The diamond's picture; its material's emission colour glows, its
    // sprite is swapped for the shine picture at pick-up.
    Ref<SpriteRenderer> spriteRenderer;
    // Seconds between two glow colour changes.
    float glowDuration = 2.0f;
    // Real time since start-up at which the next glow change is due.
    float nextGlow = 0.0f;
    // Set at pick-up: stops the glow and any further pick-up.
    bool triggered = false;
    // Raised at pick-up, before the collider goes off and before
    // OnCollectablePickUp.
    Event<> OnTriggered;
    // Index into the glow colours of the colour last faded to.
    int nextColor = 0;

    Diamond() = default;
    Diamond(const Diamond&) = default;

    // The record as a diamond's, or null when it is another kind.
    const ScriptableDiamond* diamondProperties() const { return dynamic_cast<const ScriptableDiamond*>(properties); }

    void OnTriggerEnter2D(Collider2D& other) override;
    // The glow: the next colour every glowDuration seconds of real time.
    void Update() override;

    static std::vector<Field> fields() {
        return Field::extend(Collectable::fields(), {field("spriteRenderer", &Diamond::spriteRenderer),
                                                     field("glowDuration", &Diamond::glowDuration)});
    }

protected:
    void PickUp() override;

private:
    float disappearTime() const;
    Ease scaleEase() const;
    void showShine();
};

GR_COMPONENT(Diamond, "Diamond");

}  // namespace gr
