#pragma once
// The mute button of the settings screen: each click flips the sound
// manager's mute state, and the caption says what the next click does
// ("MUTE" or "UNMUTE"). The mute state is not stored: every run of the app
// starts with sound.
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace gr {

class MuteUnmuteButton : public Behaviour {
public:
    static constexpr const char* MUTE_TEXT = "MUTE";
    static constexpr const char* UNMUTE_TEXT = "UNMUTE";

    // The one on its own object when not set.
    Ref<Button> button;
    Ref<Text> text;

    MuteUnmuteButton() = default;
    MuteUnmuteButton(const MuteUnmuteButton& other) : Behaviour(other), button(other.button), text(other.text) {}
    static std::vector<Field> fields() {
        return {field("button", &MuteUnmuteButton::button), field("text", &MuteUnmuteButton::text)};
    }

    void Start() override;
    void OnDestroy() override;
    // Flips the mute state and shows the caption that goes with it.
    void Clicked();

private:
    void ShowCaption();
    Subscription listener_;
};
GR_COMPONENT(MuteUnmuteButton, "MuteUnmuteButton");

}  // namespace gr
