#pragma once
// The script entries that stand for raw input, as a recording writes them
// and a replay plays them: keys, fingers and the mouse, one entry per input
// event, each applied on the frame it names.
//
//   { "t": 7.0, "do": "press", "control": "right" }      the drive buttons' and the rockets' keys
//   { "t": 7.0, "do": "press", "key": "Escape" }          any other key, by name
//   { "t": 8.0, "do": "press", "finger": 0, "x": 0.5, "y": 0.4 }
//   { "t": 8.1, "do": "move", "finger": 0, "x": 0.52, "y": 0.4 }
//   { "t": 8.2, "do": "release", "finger": 0, "x": 0.52, "y": 0.4 }
//   { "t": 9.0, "do": "press", "mouse": "left", "x": 0.9, "y": 0.1 }
//   { "t": 9.0, "do": "move", "x": 0.9, "y": 0.12 }       the mouse (no finger)
//   { "t": 9.5, "do": "scroll", "dx": 0, "dy": -1 }        the mouse wheel
//   { "t": 9.9, "do": "releaseall" }                       the window lost the focus
//
// Points are fractions of the screen from its top-left corner, y down, so a
// script plays the same at any screen size; the input system counts pixels
// from the bottom-left. A recorded point converts back to the very pixel it
// was recorded at on a screen of the same size.
#include <optional>
#include <string>

#include "app/Script.h"
#include "content/JsonDocument.h"
#include "foundation/Vector.h"
#include "platform/input/InputEvent.h"

namespace gr {

class ProblemList;

// The key a control stands for: LeftArrow, RightArrow, Space.
KeyCode keyOf(ScriptControl control);
// "left", "right", "middle" for mouse buttons 0, 1, 2.
std::string mouseButtonName(int button);

// Screen pixels from the bottom-left for a point given as fractions from the
// top-left, on the screen as it is now; and back.
Vector2 screenPixelsOf(double x, double y);
void screenFractionsOf(Vector2 pixels, double& x, double& y);

// The input event a press, release, move, scroll or releaseall entry stands
// for (a control's key for a control); none for the named actions.
std::optional<InputEvent> inputEventOf(const ScriptEvent& event);
// The entry that plays `input` back at time `t`; none for input a script
// cannot say (the gamepad).
std::optional<ScriptEvent> scriptEventOf(const InputEvent& input, double t);
// The entry as a script file writes it (with "t" rounded to the microsecond).
Json toJson(const ScriptEvent& event);

// Reads the raw-input fields of an entry (key, finger, mouse, x, y, dx, dy)
// into `event` and checks that they fit its action; adds what is wrong.
// Returns false when something is.
bool readInputFields(const Json& entry, const std::string& path, const std::string& file, ScriptAction action,
                     ScriptEvent& event, ProblemList& problems);

}  // namespace gr
