/*
 * Turns queued raw events into per-frame state for keys, mouse, fingers, gamepad and the two named
 * axes. frameStart clears the last frame's downs and ups, offers the queued events to apply in
 * order, keeps those that must wait, and then moves the smoothed key axes. A false from apply
 * means the event has to come again, and controlOf makes later events of the same control line up
 * behind it. beginFrame has to run before apply, which judges by the changes made in this frame.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "foundation/Errors.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace gr {

namespace {
constexpr int HORIZONTAL = 0;
constexpr int VERTICAL = 1;

// Which control an event belongs to, so later events of a control that had
// to wait also wait (their order is kept). Moves of the mouse share the left
// button's control while it is a finger.
std::pair<int, int> controlOf(const InputEvent& e) {
    using K = InputEvent::Kind;
    // The first number is the kind of control, so finger 0 as {3, 0} and the left button as {2, 0}
    // do not block each other.
    switch (e.kind) {
        case K::Key:
            return {1, static_cast<int>(e.key)};
        case K::MouseButton:
            return {2, e.button};
        case K::MouseMove:
            return {2, 0};
        case K::TouchDown:
        case K::TouchMove:
        case K::TouchUp:
            return {3, e.fingerId};
        case K::GamepadButton:
            return {4, static_cast<int>(e.pad)};
        case K::MouseWheel:
        case K::GamepadAxis:
        case K::GamepadConnected:
        case K::ReleaseAll:
            break;
    }
    // Zero as the first number means no single control: such events are not held back by a blocked
    // control, only by a waiting ReleaseAll.
    return {0, 0};
}

float deadZoned(float v) {
    // Values outside the dead zone are not rescaled: 0.1 gives 0, while 0.2 stays 0.2.
    if (std::abs(v) < InputSystem::DEAD_ZONE) return 0.0f;
    return std::clamp(v, -1.0f, 1.0f);
}
}  // namespace

InputSystem& InputSystem::current() { return Engine::current().getOrAddSystem<InputSystem>(); }

InputSystem* InputSystem::find() {
    Engine* engine = Engine::currentOrNull();
    return engine != nullptr ? engine->findSystem<InputSystem>() : nullptr;
}

void InputSystem::frameStart() {
    beginFrame();
    std::vector<InputEvent> waiting;
    std::set<std::pair<int, int>> blocked;
    bool allBlocked = false;
    // Say Space goes down, up and down again in one batch. The first down applies; the up would
    // undo it and waits, and its control is now blocked, so the second down waits too. Next frame
    // the up applies and the down waits once more, so both presses are seen.
    for (const InputEvent& e : queue_) {
        const auto control = controlOf(e);
        const bool mustWait = allBlocked || (control.first != 0 && blocked.count(control) != 0);
        if (mustWait || !apply(e)) {
            waiting.push_back(e);
            if (e.kind == InputEvent::Kind::ReleaseAll) {
                // A waiting ReleaseAll holds back everything after it, since those events belong
                // to the state after the release.
                allBlocked = true;
            } else if (control.first != 0) {
                blocked.insert(control);
            }
        }
    }
    queue_ = std::move(waiting);
    updateAxes(Time::unscaledDeltaTime());
}

void InputSystem::beginFrame() {
    keys_.beginFrame();
    mouse_.beginFrame();
    pad_.beginFrame();
    scroll_ = {};
    std::erase_if(touches_,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
}

bool InputSystem::apply(const InputEvent& e) {
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::Key:
            // Returning true drops the event. Count equals the size of the bitset, so it must not
            // be used as an index.
            if (e.key == KeyCode::None || e.key == KeyCode::Count) return true;
            return keys_.set(index(e.key), e.down);
        case K::MouseButton: {
            if (!validMouse(e.button)) return true;
            const bool wasHeld = mouse_.held.test(static_cast<std::size_t>(e.button));
            // A repeated down or up is used up here, before it can reach the finger.
            if (e.down == wasHeld) return true;
            if (mouseActsAsTouch && e.button == 0) {
                // The finger and the button change together or not at all.
                if (e.down ? !touchDown(Touch::MOUSE_FINGER_ID, e.position)
                           : (mouse_.down.test(0) || !touchUp(Touch::MOUSE_FINGER_ID, e.position, TouchPhase::Ended))) {
                    return false;
                }
            }
            mousePosition_ = e.position;
            mousePresent_ = true;
            return mouse_.set(static_cast<std::size_t>(e.button), e.down);
        }
        case K::MouseMove:
            mousePosition_ = e.position;
            mousePresent_ = true;
            if (mouseActsAsTouch && mouse_.held.test(0)) touchMove(Touch::MOUSE_FINGER_ID, e.position);
            return true;
        case K::MouseWheel:
            scroll_ += e.delta;
            return true;
        case K::TouchDown:
            return touchDown(e.fingerId, e.position);
        case K::TouchMove:
            touchMove(e.fingerId, e.position);
            return true;
        case K::TouchUp:
            return touchUp(e.fingerId, e.position, TouchPhase::Ended);
        case K::GamepadButton:
            return pad_.set(index(e.pad), e.down);
        case K::GamepadAxis:
            padAxes_[static_cast<std::size_t>(e.axis)] = std::clamp(e.value, -1.0f, 1.0f);
            return true;
        case K::GamepadConnected:
            padConnected_ = e.down;
            if (!e.down) {
                pad_.releaseAll();
                padAxes_.fill(0.0f);
            }
            return true;
        case K::ReleaseAll:
            // The release waits while anything went down this frame, so that press is seen as held
            // before it is let go.
            if (keys_.down.any() || mouse_.down.any() || pad_.down.any() ||
                std::any_of(touches_.begin(), touches_.end(),
                            [](const Touch& t) { return t.phase == TouchPhase::Began; })) {
                return false;
            }
            releaseAll();
            return true;
    }
    return true;
}

Touch* InputSystem::findTouch(int finger) {
    for (Touch& t : touches_) {
        if (t.fingerId == finger) return &t;
    }
    return nullptr;
}

bool InputSystem::touchDown(int finger, Vector2 at) {
    if (Touch* t = findTouch(finger)) {
        // The lifted touch keeps its id until the next beginFrame, so a new touch with that id
        // waits rather than overwriting the lift.
        if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return false;
        touchMove(finger, at);  // a second "down" of a finger already down is a move
        return true;
    }
    touches_.push_back(Touch{finger, at, {}, TouchPhase::Began});
    return true;
}

void InputSystem::touchMove(int finger, Vector2 at) {
    Touch* t = findTouch(finger);
    if (t == nullptr || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return;
    if (at == t->position) return;
    // Several moves in a frame add up: x going from 10 to 14 to 20 gives a delta of 10.
    t->deltaPosition += at - t->position;
    t->position = at;
    // Began stays Began even when the finger moves, because touchUp and ReleaseAll recognise a new
    // touch by it.
    if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
}

bool InputSystem::touchUp(int finger, Vector2 at, TouchPhase phase) {
    Touch* t = findTouch(finger);
    if (t == nullptr || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return true;
    if (t->phase == TouchPhase::Began) return false;
    t->deltaPosition += at - t->position;
    t->position = at;
    t->phase = phase;
    return true;
}

void InputSystem::releaseAll() {
    keys_.releaseAll();
    mouse_.releaseAll();
    pad_.releaseAll();
    for (Touch& t : touches_) {
        // A finger already lifted this frame keeps Ended; beginFrame removes both kinds next
        // frame.
        if (t.phase != TouchPhase::Ended) t.phase = TouchPhase::Canceled;
    }
}

float InputSystem::keyAxis(int which) const {
    const bool negative =
        which == HORIZONTAL ? key(KeyCode::LeftArrow) || key(KeyCode::A) : key(KeyCode::DownArrow) || key(KeyCode::S);
    const bool positive =
        which == HORIZONTAL ? key(KeyCode::RightArrow) || key(KeyCode::D) : key(KeyCode::UpArrow) || key(KeyCode::W);
    // Opposite keys cancel out to 0, and holding both Left and A still counts once.
    return static_cast<float>(positive) - static_cast<float>(negative);
}

float InputSystem::stickAxis(int which) const {
    const float stick = deadZoned(gamepadAxis(which == HORIZONTAL ? GamepadAxis::LeftX : GamepadAxis::LeftY));
    const float dpad = which == HORIZONTAL ? static_cast<float>(gamepadButton(GamepadButton::DPadRight)) -
                                                 static_cast<float>(gamepadButton(GamepadButton::DPadLeft))
                                           : static_cast<float>(gamepadButton(GamepadButton::DPadUp)) -
                                                 static_cast<float>(gamepadButton(GamepadButton::DPadDown));
    // A full d-pad press beats a half tilted stick; on a tie the stick counts.
    return std::abs(dpad) > std::abs(stick) ? dpad : stick;
}

void InputSystem::updateAxes(float dt) {
    for (int i = 0; i < 2; ++i) {
        float& v = axes_[static_cast<std::size_t>(i)].smoothed;
        const float target = keyAxis(i);
        if (target == 0.0f) {
            const float step = GRAVITY * dt;
            // With dt 0.1 the step is 0.3, so 0.5 falls to 0.2 and then to exactly 0. Without the
            // test it would overshoot to -0.1 and swing about zero.
            v = std::abs(v) <= step ? 0.0f : v - std::copysign(step, v);
        } else {
            if (v * target < 0.0f) v = 0.0f;  // turned round: start from rest
            // From rest with dt 0.1 the value goes 0.3, 0.6, 0.9 and is then clamped at 1.
            v = std::clamp(v + target * SENSITIVITY * dt, -1.0f, 1.0f);
        }
    }
}

int InputSystem::axisIndex(std::string_view name) {
    if (name == "Horizontal") return HORIZONTAL;
    if (name == "Vertical") return VERTICAL;
    throw ArgumentError("unknown input axis \"" + std::string(name) + "\" (there are \"Horizontal\" and \"Vertical\")",
                        "axisName");
}

float InputSystem::axis(std::string_view name) const {
    const int i = axisIndex(name);
    const float keys = axes_[static_cast<std::size_t>(i)].smoothed;
    const float stick = stickAxis(i);
    // The larger deflection wins and keys win ties, so a centred stick does not disturb them.
    return std::abs(stick) > std::abs(keys) ? stick : keys;
}

float InputSystem::axisRaw(std::string_view name) const {
    const int i = axisIndex(name);
    // Taken from the held keys, not the smoothed value, so a press counts in full at once.
    const float keys = keyAxis(i);
    const float stick = stickAxis(i);
    return std::abs(stick) > std::abs(keys) ? stick : keys;
}

}  // namespace gr
