#include "content/JsonDocument.h"

#include <set>
#include <vector>

namespace gr {

std::string joinPath(std::string_view parent, std::string_view key) {
    std::string out(parent);
    if (!out.empty()) out += '.';
    out += key;
    return out;
}

std::string indexPath(std::string_view parent, std::size_t index) {
    return std::string(parent) + "[" + std::to_string(index) + "]";
}

namespace {

// Content never nests this deep; refusing deeper text keeps every later walk
// over the value (messages print values) far from the stack's limit.
constexpr std::size_t MAX_DEPTH = 64;

struct TooDeep {};

// Follows the parser's events to know the path of every key, so a repeated
// key can be named where it stands.
class DuplicateKeyTracker {
public:
    DuplicateKeyTracker(const std::string& file, ProblemList& problems) : file_(file), problems_(problems) {}

    bool onEvent(Json::parse_event_t event, const Json& parsed) {
        using E = Json::parse_event_t;
        switch (event) {
            case E::object_start: push(false); break;
            case E::array_start: push(true); break;
            case E::key: onKey(parsed.get<std::string>()); break;
            case E::object_end:
            case E::array_end:
                frames_.pop_back();
                valueDone();
                break;
            case E::value: valueDone(); break;
        }
        return true;
    }

private:
    struct Frame {
        bool isArray = false;
        std::size_t index = 0;
        std::string path;
        std::string key;
        std::set<std::string> keys;
    };

    std::string childPath() const {
        if (frames_.empty()) return {};
        const Frame& top = frames_.back();
        return top.isArray ? indexPath(top.path, top.index) : joinPath(top.path, top.key);
    }
    void push(bool isArray) {
        if (frames_.size() >= MAX_DEPTH) throw TooDeep{};
        Frame f;
        f.isArray = isArray;
        f.path = childPath();
        frames_.push_back(std::move(f));
    }
    void onKey(std::string key) {
        Frame& top = frames_.back();
        top.key = key;
        if (!top.keys.insert(key).second) {
            problems_.add(file_, joinPath(top.path, key), "the key appears twice in the same object");
        }
    }
    void valueDone() {
        if (!frames_.empty() && frames_.back().isArray) ++frames_.back().index;
    }

    const std::string& file_;
    ProblemList& problems_;
    std::vector<Frame> frames_;
};

// nlohmann's message without its "[json.exception.parse_error.101] " tag.
std::string syntaxMessage(const std::string& what) {
    const auto close = what.find("] ");
    std::string message = (what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
                              ? what.substr(close + 2)
                              : what;
    if (message.rfind("parse error", 0) == 0) message = "syntax error" + message.substr(11);
    const auto inner = message.find(": syntax error while");
    if (inner != std::string::npos) message.replace(inner, 20, ": while");
    return message;
}

}  // namespace

Json parseContentJson(std::string_view text, const std::string& file, ProblemList& problems) {
    ProblemList duplicates;
    DuplicateKeyTracker tracker(file, duplicates);
    try {
        Json value = Json::parse(
            text.begin(), text.end(),
            [&tracker](int, Json::parse_event_t event, Json& parsed) { return tracker.onEvent(event, parsed); });
        for (const auto& p : duplicates) problems.add(p.file, p.path, p.message);
        return value;
    } catch (const Json::exception& e) {
        problems.add(file, "", syntaxMessage(e.what()));
        return Json();
    } catch (const TooDeep&) {
        problems.add(file, "", "lists and objects are nested more than " + std::to_string(MAX_DEPTH) + " deep");
        return Json();
    }
}

}  // namespace gr
