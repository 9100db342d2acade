#pragma once
// A scripted play: a timeline of player actions read from a JSON file
// (`--script FILE`), checked as a whole before the run starts.
//
//   { "events": [ { "t": 0.5, "do": "tap" },
//                 { "t": 6.0, "do": "press", "control": "right" }, ... ] }
//
// `t` is seconds of unscaled time since the first scene loaded; entries come
// in time order (equal times keep their file order). `do` is one of press,
// release (both with a `control`: left, right or rockets; or a key, finger
// or mouse button), tap, pause, resume, giveup, next, revive, double, click;
// and the raw input a recording holds: move, scroll, releaseall
// (ScriptInput.h).
//
// Menus are driven with two more forms:
//   { "t": 2.0, "do": "click", "button": "Buy Button" }  the visible, interactable
//       button whose object name (or caption) is that text
//   { "t": 2.5, "do": "tap", "x": 0.5, "y": 0.8 }  a tap at a point given as
//       fractions of the screen from its top-left corner, y down (both or neither)
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Errors.h"
#include "platform/input/KeyCode.h"

namespace gr {

enum class ScriptAction {
    Press,
    Release,
    Tap,
    Pause,
    Resume,
    GiveUp,
    Next,
    Revive,
    Double,
    Click,
    Move,
    Scroll,
    ReleaseAll
};
// The two drive buttons and the finger on the game surface that holds the rockets.
enum class ScriptControl { Left, Right, Rockets };

// The names used in script files ("giveup", "rockets").
std::string to_string(ScriptAction action);
std::string to_string(ScriptControl control);

struct ScriptEvent {
    double t = 0;
    ScriptAction action = ScriptAction::Tap;
    std::optional<ScriptControl> control;  // press and release of a drive button or the rockets
    std::string button;                    // set exactly for click: an object name or a caption
    // Raw input (ScriptInput.h): press and release of a key, a finger or a
    // mouse button (0 left, 1 right, 2 middle); move of a finger or the mouse.
    std::optional<KeyCode> key;
    std::optional<int> finger;
    std::optional<int> mouseButton;
    // A point as fractions of the screen from the top-left, y down (a tap
    // that is not at the centre, fingers, the mouse); both or neither.
    std::optional<double> x;
    std::optional<double> y;
    // scroll: the wheel's movement (x right, y away from the user).
    double dx = 0;
    double dy = 0;
};

// Every problem of a script file, one per line: "<file>: events[3].control: ...".
class ScriptError : public GameError {
    using GameError::GameError;
};

class Script {
public:
    Script() = default;
    explicit Script(std::vector<ScriptEvent> events) : events_(std::move(events)) {}

    // Reads and checks the text of a script; `file` names it in messages.
    // Throws ScriptError listing every problem found.
    static Script parse(std::string_view text, const std::string& file);
    // Reads the file; one that cannot be read is a ScriptError naming it.
    static Script load(const std::filesystem::path& path);

    const std::vector<ScriptEvent>& events() const { return events_; }
    // Adds an entry at the end; its time must not be earlier than the last one's.
    void append(const ScriptEvent& event) { events_.push_back(event); }

private:
    std::vector<ScriptEvent> events_;
};

}  // namespace gr
