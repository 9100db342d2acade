#pragma once
// Reports every click of the interface button beside it through one
// class-wide event; the sound manager plays the click sound on it.
#include "foundation/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"

namespace gr {

class ButtonClickEvent : public Behaviour {
public:
    static inline Event<> OnClick;

    // The button it watches; the one on its own object when not set.
    Ref<Button> button;

    ButtonClickEvent() = default;
    ButtonClickEvent(const ButtonClickEvent& other) : Behaviour(other), button(other.button) {}

    static std::vector<Field> fields() { return {field("button", &ButtonClickEvent::button)}; }

    void Start() override;

private:
    Subscription clickListener_;
};
GR_COMPONENT(ButtonClickEvent, "ButtonClickEvent");

}  // namespace gr
