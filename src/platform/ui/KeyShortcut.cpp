/*
 * Keeps the list of enabled shortcuts and turns their key, button and axis names into controls
 * that can be polled. Enabling a shortcut joins the shared registry through its slot; disabling or
 * destroying it leaves. controls() parses the names on demand and caches the result.
 * InputControl::held() then tests one parsed control, with the caller remembering whether it was
 * held before.
 */
#include "platform/ui/KeyShortcut.h"

#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/input/KeyCode.h"
#include "platform/ui/UISystem.h"

namespace gr {

namespace {
LiveRegistry<KeyShortcut>& registry() {
    static LiveRegistry<KeyShortcut> r;
    return r;
}

}  // namespace

bool InputControl::held(const InputSystem& input, bool wasHeld) const {
    switch (kind) {
        case Kind::Key:
            return input.key(static_cast<KeyCode>(code));
        case Kind::GamepadButton:
            return input.gamepadButton(static_cast<GamepadButton>(code));
        case Kind::Axis: {
            // The direction flips the sign so that a push the wanted way is positive: "Vertical-"
            // with a raw -0.7 gives 0.7. A value of 0.45 keeps a held control held but does not
            // press a released one.
            const float v = input.axisRaw(code == 0 ? "Horizontal" : "Vertical") * static_cast<float>(direction);
            return v >= (wasHeld ? KeyShortcut::AXIS_RELEASE : KeyShortcut::AXIS_PRESS);
        }
    }
    return false;
}

// Also runs after OnDisable() and for a shortcut that was never enabled, so leave() has to accept
// a slot that is not joined.
KeyShortcut::~KeyShortcut() { registry().leave(slot_); }

void KeyShortcut::OnEnable() {
    UISystem::current();
    registry().join(this, slot_);
}

void KeyShortcut::OnDisable() { registry().leave(slot_); }

const std::vector<KeyShortcut*>& KeyShortcut::all() { return registry().items(); }

// The reference is to the cached list, which is refilled in place when the names change.
const std::vector<InputControl>& KeyShortcut::controls() {
    // Asked for by every shortcut in every frame: the names are compared in place.
    if (keys == parsedKeys_ && gamepadButtons == parsedGamepadButtons_ && axes == parsedAxes_) return controls_;
    // The raw names are stored, bad ones included, so the next call matches them and does not log
    // the same error again.
    parsedKeys_ = keys;
    parsedGamepadButtons_ = gamepadButtons;
    parsedAxes_ = axes;
    controls_.clear();
    auto bad = [&](const char* what, const std::string& name) {
        Log::Error("key shortcut on \"" + this->name() + "\": unknown " + what + " \"" + name + "\"");
    };
    for (const std::string& k : keys) {
        if (const auto code = keyCodeFromName(k)) {
            controls_.push_back({InputControl::Kind::Key, static_cast<int>(*code), 0});
        } else {
            bad("key", k);
        }
    }
    for (const std::string& b : gamepadButtons) {
        if (const auto code = gamepadButtonFromName(b)) {
            controls_.push_back({InputControl::Kind::GamepadButton, static_cast<int>(*code), 0});
        } else {
            bad("gamepad button", b);
        }
    }
    for (const std::string& a : axes) {
        // The last character is the sign and the rest the axis: "Vertical-" gives code 1,
        // direction -1. An empty name gets a blank sign and ends in the error, since back() needs
        // at least one character.
        const char sign = a.empty() ? ' ' : a.back();
        const std::string axisName = a.empty() ? a : a.substr(0, a.size() - 1);
        if ((sign == '+' || sign == '-') && (axisName == "Horizontal" || axisName == "Vertical")) {
            controls_.push_back({InputControl::Kind::Axis, axisName == "Horizontal" ? 0 : 1, sign == '+' ? 1 : -1});
        } else {
            bad("axis (expected Horizontal-, Horizontal+, Vertical- or Vertical+)", a);
        }
    }
    return controls_;
}

}  // namespace gr
