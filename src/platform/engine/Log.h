#pragma once
// The engine's log. Lines go to stderr unless a sink is installed (tests
// capture them; the app may add a file).
#include <functional>
#include <string>
#include <string_view>

namespace gr {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Replaces where lines go; an empty sink restores stderr. Returns the
    // previous sink so a test can put it back.
    static Sink SetSink(Sink sink);
};

// Installs a sink that collects every line for the lifetime of the object.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& text() const { return text_; }
    int count(LogLevel level) const;
    bool contains(std::string_view part) const { return text_.find(part) != std::string::npos; }

private:
    Log::Sink previous_;
    std::string text_;
    int counts_[3] = {0, 0, 0};
};

}  // namespace gr
