#pragma once
// Where a script's menu actions land on the screen. A click names a button
// by its object name or by the text of a caption under it; the button must
// be live (active, enabled, interactable), drawn this frame, and the
// topmost thing under its centre, so a script can press only what a player
// could. World buttons (the home screen's play button) count too, by object
// name, at their sprite's centre.
#include <optional>
#include <string>

#include "foundation/Vector.h"

namespace gr {

class ScriptTargets {
public:
    struct Found {
        std::optional<Vector2> point;  // screen pixels from the bottom-left
        std::string why;               // why there is no point, for the log and report
    };

    // The screen point to press for the button called `name`.
    static Found button(const std::string& name);
};

}  // namespace gr
