#pragma once
// An interface button that also reports holding: OnHold every frame and
// FixedOnHold every physics step while it is pressed, and OnRelease when it
// is let go (after `isPressed` has become false). The vehicle's two drive
// buttons are ButtonEx; the keys Left/A and Right/D press them through key
// shortcuts.
#include "foundation/Event.h"
#include "platform/ui/Button.h"

namespace gr {

class ButtonEx : public Button {
public:
    Event<> FixedOnHold;
    Event<> OnHold;
    Event<> OnRelease;

    ButtonEx() = default;
    ButtonEx(const ButtonEx& other) : Button(other) {}

    static std::vector<Field> fields() { return Button::fields(); }

    bool isPressed() const { return isPressed_; }

    void handlePointerDown(PointerEventData& eventData) override;
    void handlePointerUp(PointerEventData& eventData) override;
    void Update() override;
    void FixedUpdate() override;
    void OnDisable() override;

private:
    void release();
    bool isPressed_ = false;
};
GR_COMPONENT(ButtonEx, "ButtonEx");

}  // namespace gr
