/*
 * Turns a pointer click into two events; the click's own data is not passed on.
 */
#include "ui/WorldButton.h"

namespace gr {

void WorldButton::handlePointerClick(PointerEventData& /*eventData*/) {
    OnClick.invoke();
    OnClickAny.invoke();
}

}  // namespace gr
