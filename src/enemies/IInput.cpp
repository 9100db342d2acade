/*
 * Reads steering and throttle from the input axes named in the fields.
 */
#include "enemies/IInput.h"

#include "platform/input/Input.h"

namespace gr {

Vector2 KeyboardInput::GenerateInput() { return {Input::GetAxis(Horizontal), Input::GetAxis(Vertical)}; }

}  // namespace gr
