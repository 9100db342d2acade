#pragma once
// The save-game store: typed values under string keys.
//
// Values go through the save type registered for their C++ type (see
// SaveType.h) and are kept as JSON text beside the type's name. A stored
// value that cannot be decoded (not JSON, another type, refused by its save
// type) is reported through the warning sink, naming its key, and loads as
// absent; other keys are not affected. Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/save/SaveTypeRegistry.h"

namespace gr {

// One row of the store as kept: the save type's name and the JSON text.
struct StoredValue {
    std::string type;
    std::string value;
    bool operator==(const StoredValue&) const = default;
};

// Deepest nesting of arrays and objects a stored value may have. Deeper
// values are refused on save and unreadable on load, so a damaged or
// hand-made value cannot exhaust the stack while it is copied or printed.
inline constexpr int MAX_SAVE_NESTING = 128;

// Receives the store's warnings, one line of text each (no newline).
using SaveWarningSink = std::function<void(const std::string& message)>;

// Writes "gravity-rover: warning: <message>" to stderr.
void warnOnStderr(const std::string& message);

class ISaveStore {
public:
    explicit ISaveStore(SaveWarningSink warnings = warnOnStderr);
    virtual ~ISaveStore() = default;
    ISaveStore(const ISaveStore&) = delete;
    ISaveStore& operator=(const ISaveStore&) = delete;

    // Stores `value` under `key`, replacing what was there, as one
    // transaction. Throws SaveStoreError when the store cannot write,
    // ArgumentError when the value has no stored form (a float that is not
    // finite, a string that is not UTF-8, nesting past MAX_SAVE_NESTING).
    template <typename T>
    void save(std::string_view key, const T& value) {
        const SaveType<T>& type = types_.get<T>();
        writeRaw(key, StoredValue{std::string(type.typeName()), encode(key, type.writeOrdered(value))});
    }

    // The value under `key`, or nothing when the key is absent or its value
    // cannot be decoded as a T (reported as a warning).
    template <typename T>
    std::optional<T> tryLoad(std::string_view key) {
        const std::optional<StoredValue> stored = readRaw(key);
        if (!stored) return std::nullopt;
        const SaveType<T>& type = types_.get<T>();
        const std::optional<nlohmann::json> json = decode(key, *stored, type.typeName());
        if (!json) return std::nullopt;
        try {
            return type.read(*json);
        } catch (const std::exception& e) {
            reportUnreadable(key, type.typeName(), e.what());
            return std::nullopt;
        }
    }

    // The value under `key`, or `defaultValue` when tryLoad finds nothing.
    template <typename T>
    T load(std::string_view key, T defaultValue) {
        std::optional<T> value = tryLoad<T>(key);
        return value ? std::move(*value) : std::move(defaultValue);
    }

    // Whether a row exists under `key`, decodable or not.
    virtual bool keyExists(std::string_view key) = 0;
    // Removes `key`; true when there was something to remove.
    virtual bool deleteKey(std::string_view key) = 0;

    // The stored form of one key, for tools and tests; the game uses the
    // typed calls above.
    virtual std::optional<StoredValue> readRaw(std::string_view key) = 0;
    virtual void writeRaw(std::string_view key, const StoredValue& stored) = 0;

    // Where the values live, for messages ("/home/ann/.local/share/gravity-rover/save.db").
    virtual std::string location() const = 0;

    // Why this run's values are not kept once the game ends (the save file
    // or its folder cannot be written), in words for the player with what
    // to do about it; nothing when saves are kept.
    virtual std::optional<std::string> writeProblem() const { return std::nullopt; }

    SaveTypeRegistry& types() { return types_; }
    const SaveTypeRegistry& types() const { return types_; }

protected:
    void warn(const std::string& message) const;

private:
    std::string encode(std::string_view key, const nlohmann::ordered_json& json) const;
    std::optional<nlohmann::json> decode(std::string_view key, const StoredValue& stored,
                                         std::string_view expectedType) const;
    void reportUnreadable(std::string_view key, std::string_view typeName, const char* reason) const;

    SaveTypeRegistry types_;
    SaveWarningSink warnings_;
};

}  // namespace gr
