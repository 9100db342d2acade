#pragma once
// The engine system that turns raw input events into the state the game
// reads during a frame: keys, mouse, fingers and gamepad, each with what is
// held and what went down or up this frame, and the named axes. It runs
// first in every frame (the engine's frameStart), so everything after it in
// the frame sees the same input.
//
// Events are queued with push() and applied at the next frame start, in
// order. An event that would undo a change its control made earlier in the
// same batch (a key released in the frame it went down, a finger lifted in
// the frame it touched) waits for the next frame, so every press is seen for
// at least one frame, however short the tap.
//
// Named axes, from -1 to 1: "Horizontal" (Left/A and Right/D, the left
// stick's x, the d-pad) and "Vertical" (Down/S and Up/W, the stick's y, the
// d-pad). Keys move the smoothed value at SENSITIVITY units per second
// towards its target and GRAVITY back to rest, snapping to 0 when turned
// round; the stick counts beyond DEAD_ZONE. GetAxisRaw gives -1, 0 or 1 for
// keys and the stick's own value.
#include <array>
#include <bitset>
#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/Vector.h"
#include "platform/engine/EngineSystem.h"
#include "platform/input/InputEvent.h"
#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"

namespace gr {

class InputSystem final : public EngineSystem {
public:
    static constexpr float SENSITIVITY = 3.0f;
    static constexpr float GRAVITY = 3.0f;
    static constexpr float DEAD_ZONE = 0.19f;
    static constexpr int MOUSE_BUTTONS = 3;

    // The current engine's input system, added on first use.
    static InputSystem& current();
    // The current engine's input system, or null when there is none.
    static InputSystem* find();

    // Queues an event for the next frame start.
    void push(const InputEvent& event) { queue_.push_back(event); }
    // Applies the queued events now (frameStart does this).
    void frameStart() override;

    // While set (the default), the left mouse button is a finger with id
    // Touch::MOUSE_FINGER_ID.
    bool mouseActsAsTouch = true;

    bool key(KeyCode k) const { return keys_.held.test(index(k)); }
    bool keyDown(KeyCode k) const { return keys_.down.test(index(k)); }
    bool keyUp(KeyCode k) const { return keys_.up.test(index(k)); }
    bool anyKey() const { return keys_.held.any() || mouse_.held.any() || pad_.held.any(); }
    bool anyKeyDown() const { return keys_.down.any() || mouse_.down.any() || pad_.down.any(); }

    bool mouseButton(int b) const { return validMouse(b) && mouse_.held.test(static_cast<std::size_t>(b)); }
    bool mouseButtonDown(int b) const { return validMouse(b) && mouse_.down.test(static_cast<std::size_t>(b)); }
    bool mouseButtonUp(int b) const { return validMouse(b) && mouse_.up.test(static_cast<std::size_t>(b)); }
    Vector2 mousePosition() const { return mousePosition_; }
    bool mousePresent() const { return mousePresent_; }
    // Wheel movement this frame.
    Vector2 mouseScrollDelta() const { return scroll_; }

    // Fingers down this frame (and those lifted this frame, phase Ended), in
    // the order they touched.
    const std::vector<Touch>& touches() const { return touches_; }

    bool gamepadConnected() const { return padConnected_; }
    bool gamepadButton(GamepadButton b) const { return pad_.held.test(index(b)); }
    bool gamepadButtonDown(GamepadButton b) const { return pad_.down.test(index(b)); }
    bool gamepadButtonUp(GamepadButton b) const { return pad_.up.test(index(b)); }
    float gamepadAxis(GamepadAxis a) const { return padAxes_[static_cast<std::size_t>(a)]; }

    // "Horizontal" or "Vertical"; another name is an ArgumentError naming it.
    float axis(std::string_view name) const;
    float axisRaw(std::string_view name) const;
    // 0 for "Horizontal", 1 for "Vertical"; another name is an ArgumentError.
    static int axisIndex(std::string_view name);

private:
    template <std::size_t N>
    struct Buttons {
        std::bitset<N> held, down, up;
        void beginFrame() {
            down.reset();
            up.reset();
        }
        // False when the change must wait for the next frame.
        bool set(std::size_t i, bool isDown) {
            if (isDown == held.test(i)) return true;
            if ((isDown && up.test(i)) || (!isDown && down.test(i))) return false;
            held.set(i, isDown);
            (isDown ? down : up).set(i);
            return true;
        }
        void releaseAll() {
            for (std::size_t i = 0; i < N; ++i) {
                if (held.test(i)) set(i, false);
            }
        }
    };
    struct AxisState {
        float smoothed = 0;
    };

    static std::size_t index(KeyCode k) { return static_cast<std::size_t>(k); }
    static std::size_t index(GamepadButton b) { return static_cast<std::size_t>(b); }
    static bool validMouse(int b) { return b >= 0 && b < MOUSE_BUTTONS; }

    void beginFrame();
    // False when the event must wait for the next frame.
    bool apply(const InputEvent& event);
    bool touchDown(int finger, Vector2 at);
    void touchMove(int finger, Vector2 at);
    bool touchUp(int finger, Vector2 at, TouchPhase phase);
    Touch* findTouch(int finger);
    void releaseAll();
    void updateAxes(float dt);
    // Key part of an axis: -1, 0 or 1.
    float keyAxis(int which) const;
    float stickAxis(int which) const;

    std::vector<InputEvent> queue_;
    Buttons<static_cast<std::size_t>(KeyCode::Count)> keys_;
    Buttons<MOUSE_BUTTONS> mouse_;
    Buttons<static_cast<std::size_t>(GamepadButton::Count)> pad_;
    std::array<float, static_cast<std::size_t>(GamepadAxis::Count)> padAxes_{};
    bool padConnected_ = false;
    Vector2 mousePosition_;
    bool mousePresent_ = false;
    Vector2 scroll_;
    std::vector<Touch> touches_;
    std::array<AxisState, 2> axes_{};
};

}  // namespace gr
