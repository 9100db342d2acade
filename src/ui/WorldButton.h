#pragma once
// A clickable object in the game world (found under the pointer by its
// sprite or collider): a click raises the object's own OnClick, then the
// class-wide OnClickAny. The play button and the scene buttons of the home
// screen subscribe to their own click; the sound manager plays the click
// sound on any.
#include "foundation/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/PointerHandlers.h"

namespace gr {

class WorldButton : public Behaviour, public PointerClickHandler {
public:
    Event<> OnClick;
    static inline Event<> OnClickAny;

    WorldButton() = default;
    WorldButton(const WorldButton& other) : Behaviour(other), PointerClickHandler() {}

    void handlePointerClick(PointerEventData& eventData) override;
};
GR_COMPONENT(WorldButton, "WorldButton");

}  // namespace gr
