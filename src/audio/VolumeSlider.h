#pragma once
// The master volume slider of the settings screen: it shows the sound
// manager's volume (0 while muted) before its first frame, then announces
// every change the player makes; the sound manager stores it and applies it
// to the music.
#include "foundation/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Slider.h"

namespace gr {

class VolumeSlider : public Behaviour {
public:
    static inline Event<float> OnValueChange;

    // The one on its own object when not set.
    Ref<Slider> slider;

    VolumeSlider() = default;
    VolumeSlider(const VolumeSlider& other) : Behaviour(other), slider(other.slider) {}
    static std::vector<Field> fields() { return {field("slider", &VolumeSlider::slider)}; }

    void Start() override;
    void OnDestroy() override;

private:
    Subscription listener_;
};
GR_COMPONENT(VolumeSlider, "VolumeSlider");

}  // namespace gr
