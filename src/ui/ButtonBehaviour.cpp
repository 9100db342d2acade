/*
 * Ties one button's click to Clicked(), whether the click comes from the player or from press().
 */
#include "ui/ButtonBehaviour.h"

#include "platform/engine/GameObject.h"

namespace gr {

std::vector<Field> ButtonBehaviour::fields() { return {field("button", &ButtonBehaviour::button)}; }

void ButtonBehaviour::Start() {
    if (!button) button = GetComponent<Button>();
    if (Button* b = button.get()) clickListener_ = b->onClick.subscribe([this] { Clicked(); });
}

bool ButtonBehaviour::press() {
    Button* b = button.get();
    if (b == nullptr || !b->IsInteractable()) return false;
    b->onClick.invoke();
    // Before Start there is no subscription, so invoke() alone would miss Clicked().
    if (!clickListener_.active()) Clicked();  // pressed before its first frame
    return true;
}

}  // namespace gr
