#pragma once
// The two rewarded offers of the end screen, pressable from a script while
// they show: "revive" (after a loss) and "double" (the bonus, after a win).
// The HUD listens to their buttons' clicks and runs the advertisement.
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "ui/PauseButton.h"

namespace gr {

class ReviveOfferButton : public ScriptPressableButton {
public:
    ReviveOfferButton() : ScriptPressableButton("revive") {}
    ReviveOfferButton(const ReviveOfferButton&) = default;
    static std::vector<Field> fields() { return ButtonBehaviour::fields(); }
    void Clicked() override {}
};
GR_COMPONENT(ReviveOfferButton, "ReviveOfferButton");

class DoubleBonusOfferButton : public ScriptPressableButton {
public:
    DoubleBonusOfferButton() : ScriptPressableButton("double") {}
    DoubleBonusOfferButton(const DoubleBonusOfferButton&) = default;
    static std::vector<Field> fields() { return ButtonBehaviour::fields(); }
    void Clicked() override {}
};
GR_COMPONENT(DoubleBonusOfferButton, "DoubleBonusOfferButton");

}  // namespace gr
