#pragma once
// An interface button that fades to the settings scene the game database names.
#include "platform/engine/ComponentRegistry.h"
#include "ui/ButtonBehaviour.h"

namespace gr {

class SettingsButton : public ButtonBehaviour {
public:
    SettingsButton() = default;
    SettingsButton(const SettingsButton&) = default;
    static std::vector<Field> fields() { return ButtonBehaviour::fields(); }

    void Clicked() override;
};
GR_COMPONENT(SettingsButton, "SettingsButton");

}  // namespace gr
