/*
 * Translates between script entries and the platform's InputEvent in both directions. For
 * playback, readInputFields checks the raw-input fields of a JSON entry into a ScriptEvent and
 * inputEventOf turns that into an InputEvent; for recording, scriptEventOf does the reverse and
 * toJson writes the entry. Both directions share CONTROL_KEYS and the two screen conversions, so a
 * change to either has to keep them inverse to each other.
 */
#include "app/ScriptInput.h"

#include <array>
#include <cmath>
#include <limits>

#include "content/ContentProblem.h"
#include "platform/graphics/Screen.h"

namespace gr {

namespace {

constexpr std::array<const char*, 3> MOUSE_BUTTONS{"left", "right", "middle"};
// Finger ids a script may name: SDL's, folded into the game's small numbers.
constexpr double MAX_FINGER = std::numeric_limits<int>::max();
// The most a wheel turns in one event.
constexpr double MAX_SCROLL = 1000.0;

// The keys that stand for the controls: what the keyboard's player presses.
constexpr std::array<std::pair<ScriptControl, KeyCode>, 3> CONTROL_KEYS{{
    {ScriptControl::Left, KeyCode::LeftArrow},
    {ScriptControl::Right, KeyCode::RightArrow},
    {ScriptControl::Rockets, KeyCode::Space},
}};

// The inverse of keyOf. A key without a control gives nothing, and scriptEventOf then records the
// key itself.
std::optional<ScriptControl> controlOfKey(KeyCode key) {
    for (const auto& [control, k] : CONTROL_KEYS) {
        if (k == key) return control;
    }
    return std::nullopt;
}

bool isPressOrRelease(ScriptAction a) { return a == ScriptAction::Press || a == ScriptAction::Release; }

// Microseconds, so a time written as 4.5 reads as 4.5; the player's
// tolerance is larger than this rounding.
double writtenTime(double seconds) { return std::round(seconds * 1e6) / 1e6; }

}  // namespace

KeyCode keyOf(ScriptControl control) {
    for (const auto& [c, key] : CONTROL_KEYS) {
        if (c == control) return key;
    }
    return KeyCode::None;
}

// Numbers outside the table are written as digits, so button 3 gives "3" instead of reading past
// the array.
std::string mouseButtonName(int button) {
    return button >= 0 && button < static_cast<int>(MOUSE_BUTTONS.size()) ? MOUSE_BUTTONS[button]
                                                                          : std::to_string(button);
}

// Script points count y down from the top, while the result counts y up from the bottom, hence the
// subtraction. On a 1000 by 800 screen, (0.5, 0.8) becomes x 500 and y 800 - 640 = 160. The screen
// size is read at each call, so the same fractions follow a resize.
Vector2 screenPixelsOf(double x, double y) {
    const double w = Screen::width();
    const double h = Screen::height();
    return {static_cast<float>(x * w), static_cast<float>(h - y * h)};
}

void screenFractionsOf(Vector2 pixels, double& x, double& y) {
    // In double, so the way back (screenPixelsOf) lands on the same float.
    const double w = Screen::width();
    const double h = Screen::height();
    // A screen without a size gives 0 instead of dividing by zero. Otherwise this undoes
    // screenPixelsOf: at 1000 by 800, pixel (500, 160) gives 0.5 and (800 - 160) / 800 = 0.8.
    x = w > 0 ? static_cast<double>(pixels.x) / w : 0.0;
    y = h > 0 ? (h - static_cast<double>(pixels.y)) / h : 0.0;
}

// Gives nothing for actions that are not raw input, such as tap, click or pause, and for a press
// or release that names no control, key, finger or mouse button.
std::optional<InputEvent> inputEventOf(const ScriptEvent& e) {
    using K = InputEvent::Kind;
    const Vector2 at = e.x && e.y ? screenPixelsOf(*e.x, *e.y) : Vector2{};
    switch (e.action) {
        case ScriptAction::Press:
        case ScriptAction::Release: {
            const bool down = e.action == ScriptAction::Press;
            // A control is played as its key, so "left" becomes a LeftArrow event. The first field
            // that is set wins; readInputFields has already refused entries that name more than
            // one.
            if (e.control) return InputEvent::keyEvent(keyOf(*e.control), down);
            if (e.key) return InputEvent::keyEvent(*e.key, down);
            if (e.finger) return InputEvent::touch(down ? K::TouchDown : K::TouchUp, *e.finger, at);
            if (e.mouseButton) return InputEvent::mouseButton(*e.mouseButton, down, at);
            return std::nullopt;
        }
        case ScriptAction::Move:
            if (e.finger) return InputEvent::touch(K::TouchMove, *e.finger, at);
            // A move without a finger is the mouse's, because readInputFields accepts no "mouse"
            // field on a move.
            return InputEvent::mouseMove(at);
        case ScriptAction::Scroll:
            return InputEvent::mouseWheel({static_cast<float>(e.dx), static_cast<float>(e.dy)});
        case ScriptAction::ReleaseAll: {
            InputEvent all;
            all.kind = K::ReleaseAll;
            return all;
        }
        default:
            return std::nullopt;
    }
}

// Gives nothing for gamepad events, which have no script form. The caller supplies t, which is
// stored unchanged.
std::optional<ScriptEvent> scriptEventOf(const InputEvent& input, double t) {
    using K = InputEvent::Kind;
    ScriptEvent e;
    e.t = t;
    const auto point = [&e, &input] {
        double x = 0;
        double y = 0;
        screenFractionsOf(input.position, x, y);
        e.x = x;
        e.y = y;
    };
    switch (input.kind) {
        case K::Key:
            e.action = input.down ? ScriptAction::Press : ScriptAction::Release;
            // Keys that stand for a control are recorded under the control's name and others as a
            // key. Setting just one of the two keeps the entry within the one-thing rule of
            // readInputFields.
            e.control = controlOfKey(input.key);
            if (!e.control) e.key = input.key;
            return e;
        case K::MouseButton:
            e.action = input.down ? ScriptAction::Press : ScriptAction::Release;
            e.mouseButton = input.button;
            point();
            return e;
        case K::MouseMove:
            e.action = ScriptAction::Move;
            point();
            return e;
        case K::MouseWheel:
            e.action = ScriptAction::Scroll;
            e.dx = input.delta.x;
            e.dy = input.delta.y;
            return e;
        case K::TouchDown:
        case K::TouchMove:
        case K::TouchUp:
            e.action = input.kind == K::TouchDown ? ScriptAction::Press
                       : input.kind == K::TouchUp ? ScriptAction::Release
                                                  : ScriptAction::Move;
            e.finger = input.fingerId;
            point();
            return e;
        case K::ReleaseAll:
            e.action = ScriptAction::ReleaseAll;
            return e;
        case K::GamepadButton:
        case K::GamepadAxis:
        case K::GamepadConnected:
            return std::nullopt;
    }
    // Reached only if kind holds a value outside the cases above.
    return std::nullopt;
}

Json toJson(const ScriptEvent& e) {
    Json j = Json::object();
    // Rounding cannot swap two times, so entries recorded in time order still pass the order check
    // in Script::parse. Two very close times may become equal, which that check allows.
    j["t"] = writtenTime(e.t);
    j["do"] = to_string(e.action);
    if (e.control) j["control"] = to_string(*e.control);
    if (e.key) j["key"] = to_string(*e.key);
    if (e.finger) j["finger"] = *e.finger;
    if (e.mouseButton) j["mouse"] = mouseButtonName(*e.mouseButton);
    if (e.x) j["x"] = *e.x;
    if (e.y) j["y"] = *e.y;
    // Both are written even when they are 0, so a recorded scroll always has the dx or dy that
    // readInputFields asks for.
    if (e.action == ScriptAction::Scroll) {
        j["dx"] = e.dx;
        j["dy"] = e.dy;
    }
    return j;
}

// Expects an event whose raw-input fields are still unset. Valid fields are stored even when
// others are wrong, so the event is usable only if the result is true.
bool readInputFields(const Json& entry, const std::string& path, const std::string& file, ScriptAction action,
                     ScriptEvent& event, ProblemList& problems) {
    bool sound = true;
    const std::string name = to_string(action);
    const auto problem = [&](const char* field, const std::string& message) {
        problems.add(file, joinPath(path, field), message);
        sound = false;
    };
    const auto takes = [&](const char* field, bool allowed) {
        // True only for a field that is present and allowed, so the blocks below may read it
        // without another test. An absent field gives false without a problem; a present one the
        // action does not take gives false and reports it.
        if (!entry.contains(field) || allowed) return entry.contains(field);
        problem(field, name + " takes no " + field);
        return false;
    };

    // The control itself is checked in readEntry and only counted here. The count goes by fields
    // that are present and allowed, not by valid values, so a press with a control and a misspelt
    // key reports both the key and the clash.
    int named = entry.contains("control") ? 1 : 0;
    if (takes("key", isPressOrRelease(action))) {
        ++named;
        const Json& key = entry["key"];
        const std::optional<KeyCode> code =
            key.is_string() ? keyCodeFromName(key.get_ref<const std::string&>()) : std::nullopt;
        if (!code || *code == KeyCode::None) {
            problem("key", "unknown key " + key.dump() + " (a key's name: \"Escape\", \"A\", \"Return\", ...)");
        } else {
            event.key = code;
        }
    }
    if (takes("finger", isPressOrRelease(action) || action == ScriptAction::Move)) {
        ++named;
        const Json& finger = entry["finger"];
        // The type comes first because get<double> throws on a string. Comparing as double lets a
        // number too large for int, such as 2147483648, be refused before get<int> would narrow
        // it. A value written as 1.0 is not an integer and is refused too.
        if (!finger.is_number_integer() || finger.get<double>() < 0 || finger.get<double>() > MAX_FINGER) {
            problem("finger", "must be a finger's number (0 or more), not " + finger.dump());
        } else {
            event.finger = finger.get<int>();
        }
    }
    if (takes("mouse", isPressOrRelease(action))) {
        ++named;
        const Json& mouse = entry["mouse"];
        for (int b = 0; b < static_cast<int>(MOUSE_BUTTONS.size()); ++b) {
            // The index in the table is the button number, so "middle" stores 2. Without a match
            // mouseButton stays empty, which the next test reports.
            if (mouse.is_string() && mouse.get_ref<const std::string&>() == MOUSE_BUTTONS[b]) event.mouseButton = b;
        }
        if (!event.mouseButton) problem("mouse", "unknown mouse button " + mouse.dump() + " (left, right, middle)");
    }
    if (named > 1) {
        problems.add(file, path, name + " works one thing: a control, a key, a finger or a mouse button");
        sound = false;
    }

    // A point: where a finger or the mouse is; where a tap lands.
    const bool pointer = entry.contains("finger") || entry.contains("mouse") || action == ScriptAction::Move;
    const bool hasX = entry.contains("x");
    const bool hasY = entry.contains("y");
    // One chain, so an entry gets at most one problem about which coordinates it has. A tap may
    // leave out both, a finger or the mouse needs both, and a lone "x" is reported at the missing
    // "y". Range checks start only once both are there.
    if ((hasX || hasY) && !pointer && action != ScriptAction::Tap) {
        problem(hasX ? "x" : "y",
                name + " takes no point; only tap does (and a finger's or the mouse's press, release and move)");
    } else if (hasX != hasY) {
        problem(hasX ? "y" : "x", pointer ? "missing; " + name + " of a finger or the mouse needs both x and y"
                                          : std::string("missing; a tap's point needs both x and y"));
    } else if (pointer && !hasX) {
        problem("x", "missing; " + name + " of a finger or the mouse needs a point (x and y)");
    } else if (hasX) {
        for (const char* axis : {"x", "y"}) {
            const Json& v = entry[axis];
            // Both ends are allowed: 0 is the left or top edge and 1 the right or bottom one.
            if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 || v.get<double>() > 1) {
                problem(axis, "must be a fraction of the screen from 0 to 1, not " + v.dump());
            } else {
                (axis[0] == 'x' ? event.x : event.y) = v.get<double>();
            }
        }
    }

    for (const char* axis : {"dx", "dy"}) {
        if (!takes(axis, action == ScriptAction::Scroll)) continue;
        const Json& v = entry[axis];
        if (!v.is_number() || !std::isfinite(v.get<double>()) || std::abs(v.get<double>()) > MAX_SCROLL) {
            problem(axis, "must be the wheel's movement, a number from -1000 to 1000, not " + v.dump());
        } else {
            (axis[1] == 'x' ? event.dx : event.dy) = v.get<double>();
        }
    }
    // One axis is enough and the other keeps its default of 0. Presence is what counts, so a dx
    // with a bad value is not reported as missing as well.
    if (action == ScriptAction::Scroll && !entry.contains("dx") && !entry.contains("dy")) {
        problem("dy", "missing; scroll needs dx or dy");
    }
    return sound;
}

}  // namespace gr
