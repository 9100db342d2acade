#pragma once
// Keys, gamepad buttons and stick directions that work an on-screen
// control as a finger would: while one of them is held, the object the
// shortcut sits on is pressed (it gets the pointer press), and letting go
// releases it with a click. Drive buttons, the pause button and the game
// surface all take their keys this way, so the game hears keys through the
// same widget and surface events as touches.
//
// When several live shortcuts share a key, the one on top (the interface
// over the world, over the surface behind; later widgets over earlier)
// takes it, so Escape on a pause screen works its resume button and not the
// pause button under it.
//
// Names: keys as in KeyCode.h ("LeftArrow", "A", "Space", "Return", "Escape";
// "Left", "Enter" also work), gamepad buttons as in KeyCode.h ("South",
// "LeftShoulder"), axes as "Horizontal-", "Horizontal+", "Vertical-",
// "Vertical+" (held past half way). An unknown name is reported once, with
// the object's name, and ignored.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/graphics/LiveRegistry.h"

namespace gr {

class InputSystem;

struct InputControl {
    enum class Kind { Key = 0, GamepadButton = 1, Axis = 2 };
    Kind kind = Kind::Key;
    int code = 0;       // KeyCode, GamepadButton, or the axis index
    int direction = 0;  // -1 or +1 for axes
    auto operator<=>(const InputControl&) const = default;

    // Whether the control is held now; axes use a little hysteresis
    // (pressed past 0.5, released below 0.4) given whether it was held.
    bool held(const InputSystem& input, bool wasHeld) const;
};

class KeyShortcut : public Behaviour {
public:
    static constexpr float AXIS_PRESS = 0.5f;
    static constexpr float AXIS_RELEASE = 0.4f;

    std::vector<std::string> keys;
    std::vector<std::string> gamepadButtons;
    std::vector<std::string> axes;

    KeyShortcut() = default;
    KeyShortcut(const KeyShortcut&) = default;
    ~KeyShortcut() override;
    static std::vector<Field> fields() {
        return {field("keys", &KeyShortcut::keys), field("gamepadButtons", &KeyShortcut::gamepadButtons),
                field("axes", &KeyShortcut::axes)};
    }

    // The controls the names above stand for (worked out again when the names change).
    const std::vector<InputControl>& controls();

    void OnEnable() override;
    void OnDisable() override;

    // The live shortcuts, in no particular order.
    static const std::vector<KeyShortcut*>& all();

private:
    // The names controls_ was worked out from.
    std::vector<std::string> parsedKeys_;
    std::vector<std::string> parsedGamepadButtons_;
    std::vector<std::string> parsedAxes_;
    std::vector<InputControl> controls_;
    LiveRegistry<KeyShortcut>::Slot slot_;
};
GR_COMPONENT(KeyShortcut, "KeyShortcut");

}  // namespace gr
