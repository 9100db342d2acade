#pragma once
// What the game reads of the player's input during a frame, in the engine's
// usual spelling: Input::GetKey(KeyCode::Space), Input::GetAxis("Horizontal"),
// Input::touchCount() and Input::GetTouch(0). It reads the current engine's
// input system (InputSystem.h); with no engine running, nothing is pressed.
#include <string_view>
#include <vector>

#include "foundation/Vector.h"
#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"

namespace gr {

class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    // 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Screen pixels from the bottom-left corner (z is 0).
    static Vector3 mousePosition();
    static Vector2 mouseScrollDelta();

    static int touchCount();
    // The finger at `index` of touches(); an index outside 0..touchCount()-1
    // is an ArgumentOutOfRangeError.
    static Touch GetTouch(int index);
    static std::vector<Touch> touches();

    static bool GetGamepadButton(GamepadButton button);
    static bool GetGamepadButtonDown(GamepadButton button);
    static bool GetGamepadButtonUp(GamepadButton button);

    // "Horizontal" or "Vertical", -1 to 1; another name is an ArgumentError.
    static float GetAxis(std::string_view axisName);
    static float GetAxisRaw(std::string_view axisName);
};

}  // namespace gr
