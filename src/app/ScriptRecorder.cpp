#include "app/ScriptRecorder.h"

#include <fstream>

#include "app/ScriptInput.h"
#include "foundation/Errors.h"
#include "platform/graphics/Screen.h"

namespace gr {

void ScriptRecorder::frameStart() {
    // The first frame loads the first scene before any system's frameStart,
    // so the clock has started by now.
    const double t = clock_.now().value_or(0.0);
    if (width_ == 0) {
        width_ = Screen::width();
        height_ = Screen::height();
    }
    screenChanged_ = screenChanged_ || width_ != Screen::width() || height_ != Screen::height();
    for (const InputEvent& input : arrived_) {
        if (std::optional<ScriptEvent> entry = scriptEventOf(input, t)) {
            events_.push_back(std::move(*entry));
        } else {
            ++leftOut_;
        }
    }
    arrived_.clear();
}

Json ScriptRecorder::toJson() const {
    Json events = Json::array();
    for (const ScriptEvent& e : events_) events.push_back(gr::toJson(e));
    return Json{{"events", std::move(events)}};
}

void ScriptRecorder::write(const std::filesystem::path& file) const {
    // One entry a line: a recording is long, and diffs of it stay readable.
    std::string text = "{ \"events\": [";
    const Json json = toJson();
    const Json& events = json["events"];
    for (std::size_t i = 0; i < events.size(); ++i) text += (i == 0 ? "\n  " : ",\n  ") + events[i].dump();
    text += events.empty() ? "] }\n" : " ] }\n";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw GameError(file.string() + ": cannot write the recording there");
    out << text;
    out.flush();
    if (!out) throw GameError(file.string() + ": writing the recording failed");
}

}  // namespace gr
