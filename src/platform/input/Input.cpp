/*
 * Answers the game's static input queries from the current engine's InputSystem, looked up afresh
 * on each call. With no such system, the plain queries return false, zero or an empty list through
 * ask. GetTouch and the two axis getters do the lookup themselves, because a bad index or axis
 * name has to raise an error even when there is nothing to read.
 */
#include "platform/input/Input.h"

#include <string>

#include "foundation/Errors.h"
#include "platform/input/InputSystem.h"

namespace gr {

namespace {
// R is deduced from `otherwise` alone and the callback's result converts to it, so the fallback's
// type sets what a query returns.
template <typename F, typename R>
R ask(F&& f, R otherwise) {
    const InputSystem* input = InputSystem::find();
    return input != nullptr ? f(*input) : otherwise;
}
}  // namespace

bool Input::GetKey(KeyCode key) {
    return ask([&](const InputSystem& i) { return i.key(key); }, false);
}
bool Input::GetKeyDown(KeyCode key) {
    return ask([&](const InputSystem& i) { return i.keyDown(key); }, false);
}
bool Input::GetKeyUp(KeyCode key) {
    return ask([&](const InputSystem& i) { return i.keyUp(key); }, false);
}
bool Input::anyKey() {
    return ask([](const InputSystem& i) { return i.anyKey(); }, false);
}
bool Input::anyKeyDown() {
    return ask([](const InputSystem& i) { return i.anyKeyDown(); }, false);
}

bool Input::GetMouseButton(int button) {
    return ask([&](const InputSystem& i) { return i.mouseButton(button); }, false);
}
bool Input::GetMouseButtonDown(int button) {
    return ask([&](const InputSystem& i) { return i.mouseButtonDown(button); }, false);
}
bool Input::GetMouseButtonUp(int button) {
    return ask([&](const InputSystem& i) { return i.mouseButtonUp(button); }, false);
}
Vector3 Input::mousePosition() {
    // The system keeps a 2D position, so it is widened here to match the Vector3 fallback.
    return ask([](const InputSystem& i) { return Vector3(i.mousePosition()); }, Vector3{});
}
Vector2 Input::mouseScrollDelta() {
    return ask([](const InputSystem& i) { return i.mouseScrollDelta(); }, Vector2{});
}

int Input::touchCount() {
    return ask([](const InputSystem& i) { return static_cast<int>(i.touches().size()); }, 0);
}
Touch Input::GetTouch(int index) {
    const InputSystem* input = InputSystem::find();
    // With no input system the count is 0, so every index throws below, and `input` is not null
    // once the check is passed. With 2 fingers, 0 and 1 pass and 2 throws.
    const int count = input != nullptr ? static_cast<int>(input->touches().size()) : 0;
    if (index < 0 || index >= count) {
        throw ArgumentOutOfRangeError("touch index " + std::to_string(index) + " is outside 0.." +
                                          std::to_string(count - 1) + " (" + std::to_string(count) + " fingers down)",
                                      "index");
    }
    return input->touches()[static_cast<std::size_t>(index)];
}
std::vector<Touch> Input::touches() {
    // The lambda returns by value, so the caller gets a copy that later frames do not change.
    return ask([](const InputSystem& i) { return i.touches(); }, std::vector<Touch>{});
}

bool Input::GetGamepadButton(GamepadButton button) {
    return ask([&](const InputSystem& i) { return i.gamepadButton(button); }, false);
}
bool Input::GetGamepadButtonDown(GamepadButton button) {
    return ask([&](const InputSystem& i) { return i.gamepadButtonDown(button); }, false);
}
bool Input::GetGamepadButtonUp(GamepadButton button) {
    return ask([&](const InputSystem& i) { return i.gamepadButtonUp(button); }, false);
}

float Input::GetAxis(std::string_view axisName) {
    const InputSystem* input = InputSystem::find();
    if (input == nullptr) {
        InputSystem::axisIndex(axisName);  // an unknown name is an error even with nothing to read
        return 0.0f;
    }
    return input->axis(axisName);
}
float Input::GetAxisRaw(std::string_view axisName) {
    const InputSystem* input = InputSystem::find();
    if (input == nullptr) {
        // Called for its error alone; the index is not needed.
        InputSystem::axisIndex(axisName);
        return 0.0f;
    }
    return input->axisRaw(axisName);
}

}  // namespace gr
