/*
 * Passes each click of one button on to the class-wide OnClick event.
 */
#include "ui/ButtonClickEvent.h"

#include "platform/engine/GameObject.h"

namespace gr {

void ButtonClickEvent::Start() {
    if (!button) button = GetComponent<Button>();
    if (Button* b = button.get()) clickListener_ = b->onClick.subscribe([] { OnClick.invoke(); });
}

}  // namespace gr
