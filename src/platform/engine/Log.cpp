/*
 * Sends each log line to one shared sink, or to stderr while that sink is empty. LogCapture
 * installs its own sink and restores the previous one when destroyed, so nested captures must end
 * in reverse order.
 */
#include "platform/engine/Log.h"

#include <iostream>

namespace gr {

namespace {
Log::Sink& sink() {
    // Built on first use, so logging also works during static initialisation.
    static Log::Sink s;
    return s;
}
const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "";
        case LogLevel::Warning:
            return "warning: ";
        case LogLevel::Error:
            return "error: ";
    }
    return "";
}
}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    const std::string line(message);
    if (sink()) {
        sink()(level, line);
    } else {
        std::cerr << prefix(level) << line << '\n';
    }
}

Log::Sink Log::SetSink(Sink s) {
    Sink previous = std::move(sink());
    sink() = std::move(s);
    return previous;
}

LogCapture::LogCapture() {
    previous_ = Log::SetSink([this](LogLevel level, const std::string& line) {
        // The level's value, 0 to 2, is the index, so a new level needs a larger array.
        ++counts_[static_cast<int>(level)];
        // Captured text has no level prefix; only the stderr path adds one.
        text_ += line;
        text_ += '\n';
    });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

int LogCapture::count(LogLevel level) const { return counts_[static_cast<int>(level)]; }

}  // namespace gr
