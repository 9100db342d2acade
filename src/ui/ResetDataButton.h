#pragma once
// The settings screen's button that wipes the player's progress: at the
// click the progress is reset (a fresh, saved player record), the level to
// play next is forgotten, OnClick is raised, and then the pop-up shows the
// notice it holds, paused, until its button or a tap closes it.
#include <vector>

#include "foundation/Event.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "ui/ButtonBehaviour.h"
#include "ui/PopUp.h"

namespace gr {

class ResetDataButton : public ButtonBehaviour {
public:
    static inline Event<> OnClick;

    Ref<PopUp> popUp;

    ResetDataButton() = default;
    ResetDataButton(const ResetDataButton&) = default;
    static std::vector<Field> fields() {
        return Field::extend(ButtonBehaviour::fields(), {field("popUp", &ResetDataButton::popUp)});
    }

    void Clicked() override;
};
GR_COMPONENT(ResetDataButton, "ResetDataButton");

}  // namespace gr
