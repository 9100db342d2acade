/*
 * Translates between the input enums and the names content uses for them. Each name table lists
 * its enum's names in declaration order, so an enumerator's value is also its table index, for
 * printing and parsing alike. Parsing ignores case and tries the table first, then a short alias
 * list; printing never yields an alias. Adding an enumerator means adding its name at the same
 * position in the table.
 */
#include "platform/input/KeyCode.h"

#include <array>
#include <cctype>
#include <utility>

namespace gr {

namespace {

// clang-format off
constexpr std::array<const char*, static_cast<std::size_t>(KeyCode::Count)> KEY_NAMES = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Space", "Return", "KeypadEnter", "Escape", "Backspace", "Tab", "Delete", "Insert", "Home", "End", "PageUp",
    "PageDown",
    "LeftArrow", "RightArrow", "UpArrow", "DownArrow",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Minus", "Equals", "Comma", "Period", "Slash",
};

// Sized by Count, so an extra name does not compile, but a forgotten one leaves a null pointer at
// the end.
constexpr std::array<const char*, static_cast<std::size_t>(GamepadButton::Count)> BUTTON_NAMES = {
    "South", "East", "West", "North", "Back", "Guide", "Start", "LeftStick", "RightStick", "LeftShoulder",
    "RightShoulder", "DPadUp", "DPadDown", "DPadLeft", "DPadRight",
};

constexpr std::array<const char*, static_cast<std::size_t>(GamepadAxis::Count)> AXIS_NAMES = {
    "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger",
};

// Aliases work for parsing alone: "Esc" reads as Escape, which prints as "Escape".
constexpr std::pair<const char*, KeyCode> KEY_ALIASES[] = {
    {"Left", KeyCode::LeftArrow}, {"Right", KeyCode::RightArrow}, {"Up", KeyCode::UpArrow},
    {"Down", KeyCode::DownArrow}, {"Enter", KeyCode::Return},     {"Esc", KeyCode::Escape},
    {"0", KeyCode::Alpha0},       {"1", KeyCode::Alpha1},         {"2", KeyCode::Alpha2},
    {"3", KeyCode::Alpha3},       {"4", KeyCode::Alpha4},         {"5", KeyCode::Alpha5},
    {"6", KeyCode::Alpha6},       {"7", KeyCode::Alpha7},         {"8", KeyCode::Alpha8},
    {"9", KeyCode::Alpha9},
};
// clang-format on

constexpr std::pair<const char*, GamepadButton> BUTTON_ALIASES[] = {
    {"A", GamepadButton::South},     {"B", GamepadButton::East},          {"X", GamepadButton::West},
    {"Y", GamepadButton::North},     {"LB", GamepadButton::LeftShoulder}, {"RB", GamepadButton::RightShoulder},
    {"Select", GamepadButton::Back},
};

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values, which a plain char may hold, hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

template <typename E, std::size_t N, std::size_t M>
std::optional<E> lookUp(std::string_view name, const std::array<const char*, N>& names,
                        const std::pair<const char*, E> (&aliases)[M]) {
    // For example, "b" matches "B" at index 2 of the key table, and 2 is KeyCode::B.
    for (std::size_t i = 0; i < N; ++i) {
        if (sameName(name, names[i])) return static_cast<E>(i);
    }
    for (const auto& [alias, value] : aliases) {
        if (sameName(name, alias)) return value;
    }
    return std::nullopt;
}

template <typename E, std::size_t N>
std::string nameOf(E value, const std::array<const char*, N>& names) {
    // A value outside the table prints as its number: GamepadAxis::Count gives "6".
    const auto i = static_cast<std::size_t>(value);
    return i < N ? names[i] : std::to_string(i);
}

}  // namespace

std::string to_string(KeyCode key) { return nameOf(key, KEY_NAMES); }
std::string to_string(GamepadButton button) { return nameOf(button, BUTTON_NAMES); }
std::string to_string(GamepadAxis axis) { return nameOf(axis, AXIS_NAMES); }

std::optional<KeyCode> keyCodeFromName(std::string_view name) {
    const auto key = lookUp(name, KEY_NAMES, KEY_ALIASES);
    // "None" is a real table entry, so it is found and has to be turned away here. An unknown name
    // is an empty optional, which never equals None, and passes through as it is.
    if (key == KeyCode::None) return std::nullopt;
    return key;
}

// "A" means the South button here, but the letter key in keyCodeFromName.
std::optional<GamepadButton> gamepadButtonFromName(std::string_view name) {
    return lookUp(name, BUTTON_NAMES, BUTTON_ALIASES);
}

}  // namespace gr
