/*
 * Both setters go through SetIsOnWithoutNotify, which stores the flag and updates the tick, so
 * listeners run after both have changed.
 */
#include "platform/ui/Toggle.h"

namespace gr {

std::vector<Field> Toggle::fields() {
    return Field::extend(Selectable::fields(), {field("graphic", &Toggle::graphic), field("isOn", &Toggle::isOn_)});
}

void Toggle::setIsOn(bool value) {
    if (value == isOn_) return;
    SetIsOnWithoutNotify(value);
    onValueChanged.invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn_ = value;
    showTick();
}

void Toggle::showTick() {
    if (Graphic* g = graphic.get()) g->setEnabled(isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // The flag is also exposed as a field, which bypasses the setters, so the tick is matched to
    // it here.
    showTick();
}

void Toggle::handlePointerClick(PointerEventData& /*eventData*/) {
    if (!IsInteractable()) return;
    setIsOn(!isOn_);
}

}  // namespace gr
