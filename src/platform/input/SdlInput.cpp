/*
 * Translates SDL events into InputEvents and hands them to the input system. feed() is the entry
 * point: it picks a case by event type, maps SDL's codes and coordinates to the game's through the
 * helpers above the class code, and passes the result to send(), which tells the listener and then
 * the input system. What has no counterpart in the game is dropped without a message. One
 * controller is open at a time, and its instance id decides which button, axis and removal events
 * count.
 */
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include <string>

#include "platform/engine/Log.h"
#include "platform/graphics/Screen.h"
#include "platform/input/InputSystem.h"

namespace gr {

namespace {

// Letters, digits and function keys are mapped by arithmetic, which relies on both SDL and KeyCode
// keeping each of these runs unbroken and in the same order. SDLK_c, for example, is 2 past
// SDLK_a, so it becomes KeyCode::A + 2, which is C. Reordering a run in KeyCode would silently
// remap keys.
KeyCode keyOf(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
    switch (sym) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_MINUS:
            return KeyCode::Minus;
        case SDLK_EQUALS:
            return KeyCode::Equals;
        case SDLK_COMMA:
            return KeyCode::Comma;
        case SDLK_PERIOD:
            return KeyCode::Period;
        case SDLK_SLASH:
            return KeyCode::Slash;
        // Unmapped keys become None, which feed() drops.
        default:
            return KeyCode::None;
    }
}

// Returns false for a button the game has no name for and then leaves out untouched, so the caller
// must not use it.
bool buttonOf(Uint8 sdlButton, GamepadButton& out) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A:
            out = GamepadButton::South;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            out = GamepadButton::East;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            out = GamepadButton::West;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            out = GamepadButton::North;
            return true;
        case SDL_CONTROLLER_BUTTON_BACK:
            out = GamepadButton::Back;
            return true;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            out = GamepadButton::Guide;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out = GamepadButton::Start;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            out = GamepadButton::LeftStick;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            out = GamepadButton::RightStick;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            out = GamepadButton::LeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out = GamepadButton::RightShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = GamepadButton::DPadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = GamepadButton::DPadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = GamepadButton::DPadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = GamepadButton::DPadRight;
            return true;
        default:
            return false;
    }
}

// sign is set on every path, while out is set just when the result is true. The caller multiplies
// the raw value by sign to get the game's direction.
bool axisOf(Uint8 sdlAxis, GamepadAxis& out, float& sign) {
    sign = 1.0f;
    switch (sdlAxis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            out = GamepadAxis::LeftX;
            return true;
        case SDL_CONTROLLER_AXIS_LEFTY:
            out = GamepadAxis::LeftY;
            sign = -1.0f;
            return true;  // SDL's y points down
        case SDL_CONTROLLER_AXIS_RIGHTX:
            out = GamepadAxis::RightX;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            out = GamepadAxis::RightY;
            // Same flip as for the left stick, so that up is positive.
            sign = -1.0f;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            out = GamepadAxis::LeftTrigger;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            out = GamepadAxis::RightTrigger;
            return true;
        default:
            return false;
    }
}

// Window points (from the top-left) to drawable pixels from the bottom-left.
Vector2 toScreen(Uint32 windowId, int x, int y) {
    // The scale stays 1 when the window is gone or reports an empty size, which also keeps the
    // division below away from zero.
    float scaleX = 1.0f, scaleY = 1.0f;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
        int w = 0, h = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GL_GetDrawableSize(window, &pw, &ph);
        if (w > 0 && h > 0 && pw > 0 && ph > 0) {
            // On a high-density display the drawable has more pixels than the window has points:
            // 800 points over 1600 pixels give a scale of 2, so x = 100 becomes 200.
            scaleX = static_cast<float>(pw) / static_cast<float>(w);
            scaleY = static_cast<float>(ph) / static_cast<float>(h);
        }
    }
    const float px = static_cast<float>(x) * scaleX;
    const float py = static_cast<float>(y) * scaleY;
    // The flip comes after scaling, because the screen height is in pixels too. With a height of
    // 1200, a point 200 pixels below the top ends up at 1000.
    return {px, static_cast<float>(Screen::height()) - py};
}

}  // namespace

SdlInput::SdlInput() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        // Remembers that the subsystem was started, so that the destructor quits it just in that
        // case and openController() does nothing without it.
        controllersReady_ = true;
    } else {
        Log::Warning(std::string("game controllers are not available: ") + SDL_GetError());
    }
}

SdlInput::~SdlInput() {
    // The controller has to be closed while its subsystem is still running.
    if (controller_ != nullptr) SDL_GameControllerClose(controller_);
    if (controllersReady_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlInput::send(InputSystem& input, const InputEvent& event) {
    // The listener hears the event before the input system does. It is optional, and calling an
    // empty std::function would throw.
    if (onInput) onInput(event);
    input.push(event);
}

void SdlInput::openController(int deviceIndex, InputSystem& input) {
    // The first controller wins: while one is open, others that are plugged in are ignored.
    // Devices SDL has no controller mapping for are skipped as well.
    if (controller_ != nullptr || !controllersReady_ || !SDL_IsGameController(deviceIndex)) return;
    controller_ = SDL_GameControllerOpen(deviceIndex);
    if (controller_ == nullptr) {
        Log::Warning(std::string("cannot open game controller: ") + SDL_GetError());
        return;
    }
    // SDL announces a new device by its index, but names it by instance id in later events. The id
    // is therefore kept for matching those.
    controllerId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_));
    InputEvent e;
    e.kind = InputEvent::Kind::GamepadConnected;
    // Connecting and disconnecting share one event kind; down tells them apart.
    e.down = true;
    send(input, e);
}

void SdlInput::closeController(std::int32_t instanceId, InputSystem& input) {
    // Unplugging a controller that was never opened must not close the one in use.
    if (controller_ == nullptr || instanceId != controllerId_) return;
    SDL_GameControllerClose(controller_);
    controller_ = nullptr;
    // Back to -1, which is no valid instance id, so no controller event matches until another one
    // is opened.
    controllerId_ = -1;
    InputEvent e;
    e.kind = InputEvent::Kind::GamepadConnected;
    e.down = false;
    send(input, e);
}

void SdlInput::feed(const SDL_Event& event, InputSystem& input) {
    using K = InputEvent::Kind;
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // SDL repeats key-down events while a key is held; just the first press goes on.
            if (event.key.repeat != 0) return;
            const KeyCode key = keyOf(event.key.keysym.sym);
            if (key != KeyCode::None) send(input, InputEvent::keyEvent(key, event.type == SDL_KEYDOWN));
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) return;  // a finger, reported as such
            // The game numbers the buttons 0 left, 1 right, 2 middle. SDL's own numbers differ in
            // order, and its extra side buttons stay at -1 and are dropped.
            int button = -1;
            if (event.button.button == SDL_BUTTON_LEFT) button = 0;
            if (event.button.button == SDL_BUTTON_RIGHT) button = 1;
            if (event.button.button == SDL_BUTTON_MIDDLE) button = 2;
            if (button < 0) return;
            send(input, InputEvent::mouseButton(button, event.type == SDL_MOUSEBUTTONDOWN,
                                                toScreen(event.button.windowID, event.button.x, event.button.y)));
            return;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return;
            send(input, InputEvent::mouseMove(toScreen(event.motion.windowID, event.motion.x, event.motion.y)));
            return;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return;
            // With a flipped ("natural") scroll direction SDL reports the opposite sign.
            // Multiplying by -1 undoes that, so a given sign means the same on every system.
            const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            send(input, InputEvent::mouseWheel({event.wheel.preciseX * flip, event.wheel.preciseY * flip}));
            return;
        }
        // The id passed on keeps the low 31 bits of SDL's, so it is never negative and cannot be
        // mistaken for Touch::MOUSE_FINGER_ID, which is -1.
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // the mouse, reported as such
            // SDL gives finger positions as fractions of the window from its top-left corner. On a
            // screen 1000 pixels high, y = 0.25 becomes 0.75 * 1000 = 750 from the bottom.
            const Vector2 at{event.tfinger.x * static_cast<float>(Screen::width()),
                             (1.0f - event.tfinger.y) * static_cast<float>(Screen::height())};
            const K kind = event.type == SDL_FINGERDOWN ? K::TouchDown
                           : event.type == SDL_FINGERUP ? K::TouchUp
                                                        : K::TouchMove;
            // SDL's finger ids are large numbers; the game sees small ones.
            send(input, InputEvent::touch(kind, static_cast<int>(event.tfinger.fingerId & 0x7fffffff), at));
            return;
        }
        case SDL_CONTROLLERDEVICEADDED:
            openController(event.cdevice.which, input);
            return;
        // Here which is an instance id, whereas in the added event above it is a device index.
        case SDL_CONTROLLERDEVICEREMOVED:
            closeController(event.cdevice.which, input);
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (event.cbutton.which != controllerId_) return;
            GamepadButton b{};
            if (buttonOf(event.cbutton.button, b)) {
                send(input, InputEvent::gamepadButton(b, event.type == SDL_CONTROLLERBUTTONDOWN));
            }
            return;
        }
        case SDL_CONTROLLERAXISMOTION: {
            if (event.caxis.which != controllerId_) return;
            GamepadAxis a{};
            float sign = 1.0f;
            if (axisOf(event.caxis.axis, a, sign)) {
                // SDL's axis values are 16-bit, with 32767 at full travel. A stick pulled all the
                // way down reports y = 32767 and, with sign -1, becomes -1; a trigger pressed
                // about halfway, at 16384, becomes roughly 0.5.
                send(input, InputEvent::gamepadAxis(a, sign * static_cast<float>(event.caxis.value) / 32767.0f));
            }
            return;
        }
        case SDL_WINDOWEVENT:
            // Other window events carry no input and end here.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                InputEvent e;
                e.kind = K::ReleaseAll;
                send(input, e);
            }
            return;
        default:
            return;
    }
}

}  // namespace gr
