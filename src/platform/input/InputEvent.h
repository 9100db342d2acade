#pragma once
// A raw input happening, as the platform (SDL, a script, a test) reports it.
// Positions are screen pixels from the bottom-left corner. The input system
// queues them and applies them at the start of the next frame.
#include "foundation/Vector.h"
#include "platform/input/KeyCode.h"

namespace gr {

struct InputEvent {
    enum class Kind {
        Key,               // key, down
        MouseButton,       // button (0 left, 1 right, 2 middle), down, position
        MouseMove,         // position
        MouseWheel,        // delta (x right, y away from the user)
        TouchDown,         // fingerId, position
        TouchMove,         // fingerId, position
        TouchUp,           // fingerId, position
        GamepadButton,     // pad, down
        GamepadAxis,       // axis, value
        GamepadConnected,  // down: connected or not
        ReleaseAll,        // the window lost the focus: every key, button and finger lets go
    };

    Kind kind = Kind::Key;
    KeyCode key = KeyCode::None;
    bool down = false;
    int button = 0;
    int fingerId = 0;
    Vector2 position;
    Vector2 delta;
    GamepadButton pad = GamepadButton::South;
    GamepadAxis axis = GamepadAxis::LeftX;
    float value = 0;

    static InputEvent keyEvent(KeyCode k, bool isDown) {
        InputEvent e;
        e.kind = Kind::Key;
        e.key = k;
        e.down = isDown;
        return e;
    }
    static InputEvent mouseButton(int b, bool isDown, Vector2 at) {
        InputEvent e;
        e.kind = Kind::MouseButton;
        e.button = b;
        e.down = isDown;
        e.position = at;
        return e;
    }
    static InputEvent mouseMove(Vector2 at) {
        InputEvent e;
        e.kind = Kind::MouseMove;
        e.position = at;
        return e;
    }
    static InputEvent mouseWheel(Vector2 by) {
        InputEvent e;
        e.kind = Kind::MouseWheel;
        e.delta = by;
        return e;
    }
    static InputEvent touch(Kind k, int finger, Vector2 at) {
        InputEvent e;
        e.kind = k;
        e.fingerId = finger;
        e.position = at;
        return e;
    }
    static InputEvent gamepadButton(GamepadButton b, bool isDown) {
        InputEvent e;
        e.kind = Kind::GamepadButton;
        e.pad = b;
        e.down = isDown;
        return e;
    }
    static InputEvent gamepadAxis(GamepadAxis a, float v) {
        InputEvent e;
        e.kind = Kind::GamepadAxis;
        e.axis = a;
        e.value = v;
        return e;
    }
};

}  // namespace gr
