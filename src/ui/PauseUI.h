#pragma once
// The level's pause screen. The HUD opens and closes it on the level's
// pause event (Enable); the panel scales open and shut in 0.2 s on unscaled
// time. A tap on the screen outside its buttons resumes the level, and the
// pause event then closes the screen.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/PointerHandlers.h"

namespace gr {

class Transform;

class PauseUI : public Behaviour, public PointerClickHandler {
public:
    static constexpr float POP_UP_TIME = 0.2f;

    // The box that scales.
    Ref<GameObject> panel;

    PauseUI() = default;
    PauseUI(const PauseUI& other) : Behaviour(other), PointerClickHandler(), panel(other.panel) {}
    static std::vector<Field> fields() { return {field("panel", &PauseUI::panel)}; }

    // Opens the screen (true) or closes it (false), animated.
    void Enable(bool active);
    // Resumes the level, then closes the screen.
    void Close(const PointerEventData& eventData);

    void handlePointerClick(PointerEventData& eventData) override;

    // Builds the game's pause screen under `parent` (a canvas): a dimmed
    // cover with a panel titled "PAUSED" holding the resume button, the
    // home button and the give-up button. It starts hidden.
    static PauseUI& Create(Transform& parent);
};
GR_COMPONENT(PauseUI, "PauseUI");

}  // namespace gr
