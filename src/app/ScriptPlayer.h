#pragma once
// Plays a Script into the running game through the same input path as the
// player's fingers and keys: at the first frame whose unscaled time since
// the first scene loaded has reached an entry's `t`, the entry becomes input
// events for the InputSystem, applied that same frame.
//
//   press/release left, right, rockets  key LeftArrow, RightArrow, Space down/up
//   press/release/move of a key, finger
//   or mouse button; scroll, releaseall that very input event (ScriptInput.h)
//   tap                                 a finger (SCRIPT_FINGER_ID) down at the
//                                       screen's centre (or at x, y), up the
//                                       next frame
//   pause, resume                       a scene's "pause"/"resume" script action;
//                                       else key Escape (down, up the next frame)
//                                       when a key shortcut takes it (the pause
//                                       and resume buttons); else the level's PauseGame
//   giveup                              a scene's "giveup" action; else the level
//                                       ends with MissionAborted and resumes
//   next, revive, double                a scene's action of that name
//   tap with x, y                       the same finger at that point of the screen
//   click                               the same finger on the named button's centre
//                                       (ScriptTargets), when a player could press it
// An entry nothing in the running scenes can take is logged and listed as
// skipped; the run goes on.
//
// Add it to the engine before the InputSystem, so what it pushes in a
// frame's start is applied in that frame.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/Script.h"
#include "app/ScriptClock.h"
#include "platform/engine/EngineSystem.h"
#include "platform/input/InputEvent.h"

namespace gr {

class InputSystem;

class ScriptPlayer final : public EngineSystem {
public:
    // The finger a scripted tap puts on the screen; real fingers count from 0.
    static constexpr int SCRIPT_FINGER_ID = 100;
    struct Skipped {
        std::size_t index = 0;  // entry of the script's events list
        double t = 0;
        ScriptAction action = ScriptAction::Tap;
        std::string button;  // the click's button name
        std::string why;
    };

    explicit ScriptPlayer(Script script);

    void frameStart() override;
    // Adds an entry to the timeline while the run goes, for a player that
    // decides as it plays (the bot): an entry timed now is played in this
    // frame's start when appended before it.
    void append(const ScriptEvent& event) { script_.append(event); }
    const Script& script() const { return script_; }

    // Every entry has been played, with the releases it left for a later frame.
    bool finished() const { return next_ >= script_.events().size() && nextFrame_.empty(); }
    std::size_t played() const { return next_; }
    const std::vector<Skipped>& skipped() const { return skipped_; }
    // Seconds of unscaled time since the first scene loaded; none before.
    std::optional<double> scriptTime() const { return clock_.now(); }

private:
    void play(std::size_t index, InputSystem* input);
    // Pushes now and queues the matching release for the next frame.
    void pressOnce(InputSystem* input, const InputEvent& down, const InputEvent& up);
    void skip(std::size_t index, const std::string& why);
    // A finger down at `at` (screen pixels), up the next frame.
    void tapAt(InputSystem* input, Vector2 at);

    Script script_;
    std::size_t next_ = 0;
    ScriptClock clock_;
    std::vector<InputEvent> nextFrame_;
    std::vector<Skipped> skipped_;
};

}  // namespace gr
