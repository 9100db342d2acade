#pragma once
// A push button: a click (press and release on it without a drag) raises
// `onClick` while the button is interactable. Listeners keep the token
// `onClick.subscribe` returns; `onClick.clear()` drops them all.
#include "foundation/Event.h"
#include "platform/ui/Selectable.h"

namespace gr {

class Button : public Selectable, public PointerClickHandler {
public:
    Event<> onClick;

    Button() = default;
    Button(const Button&) = default;

    void handlePointerClick(PointerEventData& eventData) override;
};

}  // namespace gr
