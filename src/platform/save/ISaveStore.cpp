#include "platform/save/ISaveStore.h"

#include <iostream>
#include <utility>
#include <vector>

#include "foundation/Errors.h"
#include "foundation/PrintableText.h"
#include "platform/save/SaveErrors.h"

namespace gr {

namespace {

// Nesting depth of a JSON value, walked without recursion.
int nestingDepth(const nlohmann::ordered_json& root) {
    int deepest = 0;
    std::vector<std::pair<const nlohmann::ordered_json*, int>> pending{{&root, 0}};
    while (!pending.empty()) {
        const auto [value, depth] = pending.back();
        pending.pop_back();
        if (!value->is_structured()) continue;
        if (depth + 1 > deepest) deepest = depth + 1;
        if (deepest > MAX_SAVE_NESTING) break;
        for (const auto& child : *value) pending.emplace_back(&child, depth + 1);
    }
    return deepest;
}

}  // namespace

void warnOnStderr(const std::string& message) {
    std::cerr << "gravity-rover: warning: " << printableText(message) << '\n';
}

ISaveStore::ISaveStore(SaveWarningSink warnings) : warnings_(std::move(warnings)) {
    if (!warnings_) warnings_ = warnOnStderr;
}

// A warning may quote bytes read from a damaged file; they are escaped here
// so that no sink prints raw control characters or broken UTF-8.
void ISaveStore::warn(const std::string& message) const { warnings_(printableText(message)); }

std::string ISaveStore::encode(std::string_view key, const nlohmann::ordered_json& json) const {
    if (nestingDepth(json) > MAX_SAVE_NESTING)
        throw ArgumentError("cannot save \"" + std::string(key) + "\": nested deeper than " +
                                std::to_string(MAX_SAVE_NESTING) + " levels",
                            "value");
    try {
        return json.dump();
    } catch (const nlohmann::ordered_json::exception& e) {
        // A string that is not valid UTF-8 has no JSON form.
        throw ArgumentError("cannot save \"" + std::string(key) + "\": " + e.what(), "value");
    }
}

std::optional<nlohmann::json> ISaveStore::decode(std::string_view key, const StoredValue& stored,
                                                 std::string_view expectedType) const {
    if (stored.type != expectedType) {
        warn(location() + ": value \"" + std::string(key) + "\" is stored as \"" + stored.type + "\", not \"" +
             std::string(expectedType) + "\"; ignoring it");
        return std::nullopt;
    }
    // The parser itself does not recurse; stopping at the depth limit keeps
    // later copies of the value from doing so without bound.
    using Event = nlohmann::json::parse_event_t;
    const nlohmann::json::parser_callback_t limitDepth = [](int depth, Event event, nlohmann::json&) {
        // `depth` counts the containers around the one being opened.
        if ((event == Event::array_start || event == Event::object_start) && depth >= MAX_SAVE_NESTING)
            throw SaveValueError("nested deeper than " + std::to_string(MAX_SAVE_NESTING) + " levels");
        return true;
    };
    try {
        return nlohmann::json::parse(stored.value, limitDepth);
    } catch (const std::exception& e) {
        reportUnreadable(key, expectedType, e.what());
        return std::nullopt;
    }
}

void ISaveStore::reportUnreadable(std::string_view key, std::string_view typeName, const char* reason) const {
    warn(location() + ": value \"" + std::string(key) + "\" cannot be read as \"" + std::string(typeName) + "\" (" +
         reason + "); ignoring it");
}

}  // namespace gr
