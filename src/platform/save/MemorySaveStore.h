#pragma once
// A save store that keeps its rows in memory, for tests and tools. It stores
// the same text as the file store, so values decode the same way.
#include <map>

#include "platform/save/ISaveStore.h"

namespace gr {

class MemorySaveStore final : public ISaveStore {
public:
    explicit MemorySaveStore(SaveWarningSink warnings = warnOnStderr) : ISaveStore(std::move(warnings)) {}

    bool keyExists(std::string_view key) override;
    bool deleteKey(std::string_view key) override;
    std::optional<StoredValue> readRaw(std::string_view key) override;
    void writeRaw(std::string_view key, const StoredValue& stored) override;
    std::string location() const override { return "memory save store"; }

private:
    std::map<std::string, StoredValue, std::less<>> rows_;
};

}  // namespace gr
