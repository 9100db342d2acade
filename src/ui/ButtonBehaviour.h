#pragma once
// Base of the small behaviours that give an interface button its job (load
// a scene, pause the level, ...): before its first frame it listens to the
// button's click and runs Clicked(). The button is the one on its own
// object unless `button` names another.
#include <vector>

#include "foundation/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Field.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"

namespace gr {

class ButtonBehaviour : public Behaviour {
public:
    Ref<Button> button;

    static std::vector<Field> fields();

    void Start() override;

    // What a click does.
    virtual void Clicked() = 0;
    // Clicks the button as a finger would: every listener of its click runs
    // (the click sound too), as long as it is interactable and live.
    bool press();

protected:
    ButtonBehaviour() = default;
    // A copy listens to nothing until its own first frame.
    ButtonBehaviour(const ButtonBehaviour& other) : Behaviour(other), button(other.button) {}

private:
    Subscription clickListener_;
};

}  // namespace gr
