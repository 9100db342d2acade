#pragma once
// A push button: a click (press and release on it without a drag) raises
// `onClick` while the button is interactable. Listeners keep the token
// `onClick.subscribe` returns; `onClick.clear()` drops them all.
#include "foundation/Event.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/Selectable.h"

namespace gr {

class Button : public Selectable, public PointerClickHandler {
public:
    Event<> onClick;

    Button() = default;
    Button(const Button&) = default;
    static std::vector<Field> fields() { return Selectable::fields(); }

    void handlePointerClick(PointerEventData& eventData) override;
};
GR_COMPONENT(Button, "Button");

}  // namespace gr
