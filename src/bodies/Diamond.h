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
    // What glows: a soft halo behind the gem, so the gem itself keeps its
    // clean colours under the glow; the gem's own picture when none.
    Ref<SpriteRenderer> glowRenderer;
    // A picture (a child) that stands upright on the screen whichever way the
    // diamond stands on its planet, like the gem of the home screen; none
    // leaves the picture turned with the diamond.
    Ref<Transform> uprightPicture;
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
    // Stands the upright picture up, now that the level has turned the diamond.
    void Start() override;
    // The glow: the next colour every glowDuration seconds of real time.
    void Update() override;

    static std::vector<Field> fields() {
        return Field::extend(
            Collectable::fields(),
            {field("spriteRenderer", &Diamond::spriteRenderer), field("glowRenderer", &Diamond::glowRenderer),
             field("uprightPicture", &Diamond::uprightPicture), field("glowDuration", &Diamond::glowDuration)});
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
