#pragma once
// The physical controls the game can read: keyboard keys, gamepad buttons
// and gamepad axes, each with the name content uses for it ("LeftArrow",
// "Space", "A"; "South" for the gamepad's A button). Names are matched
// without regard to case; a few common aliases are accepted ("Left" for
// "LeftArrow", "Enter" for "Return").
#include <optional>
#include <string>
#include <string_view>

namespace gr {

// clang-format off
enum class KeyCode {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, KeypadEnter, Escape, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Minus, Equals, Comma, Period, Slash,
    Count  // number of key codes, not a key
};

// The buttons of a standard gamepad, named by their place: South is the
// bottom face button (A on most pads), East the right one, and so on.
enum class GamepadButton {
    South, East, West, North,
    Back, Guide, Start,
    LeftStick, RightStick, LeftShoulder, RightShoulder,
    DPadUp, DPadDown, DPadLeft, DPadRight,
    Count  // number of buttons, not a button
};

// Sticks from -1 to 1 (x right, y up), triggers from 0 to 1.
enum class GamepadAxis {
    LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger,
    Count  // number of axes, not an axis
};
// clang-format on

std::string to_string(KeyCode key);
std::string to_string(GamepadButton button);
std::string to_string(GamepadAxis axis);

std::optional<KeyCode> keyCodeFromName(std::string_view name);
std::optional<GamepadButton> gamepadButtonFromName(std::string_view name);

}  // namespace gr
