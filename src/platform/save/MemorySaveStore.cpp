/*
 * Keeps save rows in an in-memory container, giving ISaveStore's typed calls the raw reads and
 * writes they rest on; the rows last no longer than the store.
 */
#include "platform/save/MemorySaveStore.h"

namespace gr {

bool MemorySaveStore::keyExists(std::string_view key) { return rows_.find(key) != rows_.end(); }

bool MemorySaveStore::deleteKey(std::string_view key) {
    const auto it = rows_.find(key);
    if (it == rows_.end()) return false;
    rows_.erase(it);
    return true;
}

std::optional<StoredValue> MemorySaveStore::readRaw(std::string_view key) {
    const auto it = rows_.find(key);
    if (it == rows_.end()) return std::nullopt;
    // The caller gets a copy, so later writes cannot change it.
    return it->second;
}

void MemorySaveStore::writeRaw(std::string_view key, const StoredValue& stored) {
    rows_.insert_or_assign(std::string(key), stored);
}

}  // namespace gr
