#pragma once
// An interface button that quits the application.
#include "platform/engine/ComponentRegistry.h"
#include "ui/ButtonBehaviour.h"

namespace gr {

class ExitButton : public ButtonBehaviour {
public:
    ExitButton() = default;
    ExitButton(const ExitButton&) = default;
    static std::vector<Field> fields() { return ButtonBehaviour::fields(); }

    void Clicked() override;
};
GR_COMPONENT(ExitButton, "ExitButton");

}  // namespace gr
