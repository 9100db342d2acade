#include "content/JsonDocument.h"

#include <optional>
#include <unordered_set>
#include <utility>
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

// nlohmann's message without its "[json.exception.parse_error.101] " tag.
std::string syntaxMessage(const std::string& what) {
    const auto close = what.find("] ");
    std::string message =
        (what.rfind("[json.exception", 0) == 0 && close != std::string::npos) ? what.substr(close + 2) : what;
    if (message.rfind("parse error", 0) == 0) message = "syntax error" + message.substr(11);
    const auto inner = message.find(": syntax error while");
    if (inner != std::string::npos) message.replace(inner, 20, ": while");
    return message;
}

// Builds the value from the parser's events, one step per event, and knows
// the path of every key on the way, so a key written twice is named where it
// stands. (The parser's own callback mode rescans every parent list after
// each member, which makes long lists quadratic.) Keys of each open object
// go into a hash set, so the check costs the same for every key.
class DocumentBuilder {
public:
    DocumentBuilder(const std::string& file, ProblemList& duplicates) : file_(file), duplicates_(duplicates) {}

    Json root;
    std::optional<std::string> syntaxError;
    std::string errorPath;
    bool tooDeep = false;

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool value) { return put(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return put(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return put(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return put(Json(value)); }
    bool string(Json::string_t& value) { return put(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return put(Json::binary(std::move(value))); }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(Json::string_t& key) {
        Frame& top = frames_.back();
        auto& members = top.value->get_ref<Json::object_t&>();
        if (top.keys.insert(key).second) {
            members.emplace_back(key, Json());
            slot_ = &members.back().second;
        } else {
            // Like the plain parser, the later value wins (in the first one's place).
            duplicates_.add(file_, joinPath(top.path, key), "the key appears twice in the same object");
            slot_ = &members.find(key)->second;
        }
        top.key = std::move(key);
        return true;
    }

    bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& e) {
        // A number too large for a double is read whole and refused; it is
        // named where it stands, like any other bad value.
        constexpr int NUMBER_OVERFLOW = 406;
        if (e.id == NUMBER_OVERFLOW) {
            syntaxError = token + " is too large a number";
            errorPath = childPath();
        } else {
            syntaxError = syntaxMessage(e.what());
        }
        return false;
    }

private:
    struct Frame {
        Json* value = nullptr;
        std::string path;
        std::string key;        // the member being read, in an object
        std::size_t index = 0;  // the next element's index, in a list
        std::unordered_set<std::string> keys;
    };

    // Where the next value goes: the root, the member whose key was just
    // read, or the end of the open list.
    Json* place(Json value) {
        if (frames_.empty()) {
            root = std::move(value);
            return &root;
        }
        Frame& top = frames_.back();
        if (top.value->is_array()) {
            auto& elements = top.value->get_ref<Json::array_t&>();
            elements.push_back(std::move(value));
            return &elements.back();
        }
        *slot_ = std::move(value);
        return slot_;
    }
    std::string childPath() const {
        if (frames_.empty()) return {};
        const Frame& top = frames_.back();
        return top.value->is_array() ? indexPath(top.path, top.index) : joinPath(top.path, top.key);
    }
    void valueDone() {
        if (!frames_.empty() && frames_.back().value->is_array()) ++frames_.back().index;
    }
    bool put(Json value) {
        place(std::move(value));
        valueDone();
        return true;
    }
    bool open(Json container) {
        if (frames_.size() >= MAX_DEPTH) {
            tooDeep = true;
            return false;
        }
        Frame frame;
        frame.path = childPath();
        frame.value = place(std::move(container));
        frames_.push_back(std::move(frame));
        return true;
    }
    bool close() {
        frames_.pop_back();
        valueDone();
        return true;
    }

    const std::string& file_;
    ProblemList& duplicates_;
    std::vector<Frame> frames_;
    Json* slot_ = nullptr;
};

}  // namespace

Json parseContentJson(std::string_view text, const std::string& file, ProblemList& problems) {
    ProblemList duplicates;
    DocumentBuilder builder(file, duplicates);
    Json::sax_parse(text.begin(), text.end(), &builder);
    if (builder.tooDeep) {
        problems.add(file, "", "lists and objects are nested more than " + std::to_string(MAX_DEPTH) + " deep");
        return Json();
    }
    if (builder.syntaxError) {
        problems.add(file, builder.errorPath, *builder.syntaxError);
        return Json();
    }
    for (const auto& p : duplicates) problems.add(p.file, p.path, p.message);
    return std::move(builder.root);
}

}  // namespace gr
