#include "platform/save/ISaveStore.h"

#include <iostream>

#include "foundation/Errors.h"

namespace gr {

void warnOnStderr(const std::string& message) {
    std::cerr << "gravity-rover: warning: " << message << '\n';
}

ISaveStore::ISaveStore(SaveWarningSink warnings) : warnings_(std::move(warnings)) {
    if (!warnings_) warnings_ = warnOnStderr;
}

void ISaveStore::warn(const std::string& message) const { warnings_(message); }

std::string ISaveStore::encode(std::string_view key, const nlohmann::json& json) const {
    try {
        return json.dump();
    } catch (const nlohmann::json::exception& e) {
        // A string that is not valid UTF-8 has no JSON form.
        throw ArgumentError("cannot save \"" + std::string(key) + "\": " + e.what(), "value");
    }
}

std::optional<nlohmann::json> ISaveStore::decode(std::string_view key, const StoredValue& stored,
                                                 std::string_view expectedType) const {
    if (stored.type != expectedType) {
        warn(location() + ": value \"" + std::string(key) + "\" is stored as \"" + stored.type +
             "\", not \"" + std::string(expectedType) + "\"; ignoring it");
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(stored.value);
    } catch (const nlohmann::json::exception& e) {
        reportUnreadable(key, expectedType, e.what());
        return std::nullopt;
    }
}

void ISaveStore::reportUnreadable(std::string_view key, std::string_view typeName,
                                  const char* reason) const {
    warn(location() + ": value \"" + std::string(key) + "\" cannot be read as \"" + std::string(typeName) +
         "\" (" + reason + "); ignoring it");
}

}  // namespace gr
