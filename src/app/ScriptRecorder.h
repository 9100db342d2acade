#pragma once
// Records what a person plays in a window (`--record FILE`) as a script that
// replays headless to the same run: every key, finger and mouse event the
// window hands the input system becomes one entry, timed by the script
// clock on the frame the input system applies it (frame resolution), in
// the order it came. The run it records must be on the fixed frame clock,
// as a replay is, so the same entries on the same frames play the same.
//
// Add it to the engine right before the InputSystem (after a ScriptPlayer):
// its frameStart stamps the events that arrived since the last frame with
// that frame's time. Gamepad input has no script entry; it is counted and
// left out.
#include <cstddef>
#include <filesystem>
#include <vector>

#include "app/Script.h"
#include "app/ScriptClock.h"
#include "content/JsonDocument.h"
#include "platform/engine/EngineSystem.h"
#include "platform/input/InputEvent.h"

namespace gr {

class ScriptRecorder final : public EngineSystem {
public:
    // An input event on its way to the input system (between frames).
    void take(const InputEvent& input) { arrived_.push_back(input); }
    void frameStart() override;

    const std::vector<ScriptEvent>& events() const { return events_; }
    // Gamepad events that had no entry to become.
    std::size_t leftOut() const { return leftOut_; }
    // The screen's size in pixels at the first frame; whether it changed later.
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    bool screenChanged() const { return screenChanged_; }

    // {"events": [...]}, in the format Script::parse reads.
    Json toJson() const;
    // A GameError naming the file when it cannot be written.
    void write(const std::filesystem::path& file) const;

private:
    ScriptClock clock_;
    std::vector<InputEvent> arrived_;
    std::vector<ScriptEvent> events_;
    std::size_t leftOut_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool screenChanged_ = false;
};

}  // namespace gr
