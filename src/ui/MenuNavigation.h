#pragma once
// Keyboard and gamepad moves through a menu. `NavigationInput` turns the
// arrows, WASD, the d-pad and the left stick into single steps: one on the
// frame a direction is first held, then repeats while it stays held, so a
// held key walks a list at a steady pace. `MenuFocus` keeps one button of a
// grid focused, shows a frame around it, moves the focus with those steps
// and presses the focused button on Enter or the pad's A, as a finger would.
#include <vector>

#include "foundation/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"

namespace gr {

class GameObject;

class NavigationInput {
public:
    // Seconds a direction is held before it repeats, and between repeats.
    static constexpr float REPEAT_DELAY = 0.45f;
    static constexpr float REPEAT_INTERVAL = 0.14f;

    // One step: x and y are -1, 0 or 1; y is up.
    struct Step {
        int x = 0;
        int y = 0;
        bool any() const { return x != 0 || y != 0; }
    };

    // The step of this frame; call once a frame with the frame's unscaled time.
    Step poll(float unscaledDeltaTime);
    // Enter, the keypad's Enter or the pad's A went down this frame.
    static bool confirmPressed();

private:
    Step held_;
    float heldFor_ = 0.0f;
    float nextRepeat_ = 0.0f;
};

class MenuFocus : public Behaviour {
public:
    // Canvas units the frame stands out round the focused button.
    static constexpr float HIGHLIGHT_MARGIN = 28.0f;

    // The buttons in reading order, `columns` to a row.
    std::vector<Ref<Button>> buttons;
    int columns = 1;
    // The frame shown around the focused button; moved onto it.
    Ref<GameObject> highlight;

    // Raised with the new index whenever the focus moves.
    Event<int> OnFocusChanged;

    MenuFocus() = default;
    MenuFocus(const MenuFocus& other)
        : Behaviour(other), buttons(other.buttons), columns(other.columns), highlight(other.highlight) {}

    int focused() const { return focused_; }
    // Focuses the button at `index` (clamped into the list).
    void Focus(int index);
    // Clicks the focused button when it is interactable; true when it did.
    bool PressFocused();

    void Start() override;
    void Update() override;

private:
    void placeHighlight();

    NavigationInput input_;
    int focused_ = 0;
};
GR_COMPONENT(MenuFocus, "MenuFocus");

}  // namespace gr
