#pragma once
// A checkbox: a click flips `isOn` while it is interactable; `graphic` (the
// tick) shows exactly while it is on; every change raises
// `onValueChanged(isOn)`.
#include "foundation/Event.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/Selectable.h"

namespace gr {

class Toggle : public Selectable, public PointerClickHandler {
public:
    // The tick, shown while on.
    Ref<Graphic> graphic;
    Event<bool> onValueChanged;

    Toggle() = default;
    Toggle(const Toggle&) = default;
    // The widget's fields, graphic and isOn.
    static std::vector<Field> fields();

    bool isOn() const { return isOn_; }
    // Changes the value and, when it changed, raises onValueChanged.
    void setIsOn(bool value);
    // Changes the value without raising onValueChanged.
    void SetIsOnWithoutNotify(bool value);

    void OnEnable() override;
    void handlePointerClick(PointerEventData& eventData) override;

protected:
    bool isOn_ = true;

private:
    void showTick();
};
GR_COMPONENT(Toggle, "Toggle");

}  // namespace gr
