/*
 * Clicks that arrive while the button is not interactable are dropped.
 */
#include "platform/ui/Button.h"

namespace gr {

void Button::handlePointerClick(PointerEventData& /*eventData*/) {
    if (!IsInteractable()) return;
    onClick.invoke();
}

}  // namespace gr
