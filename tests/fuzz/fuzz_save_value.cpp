// The save value decoder: one stored row (its type name on the first line,
// its JSON text after it) read back as every type the game saves, then as
// the player record at start-up, as a damaged save would be. An unreadable
// value is a warning and loads as absent; a bad player record is kept aside
// and a fresh one starts.
#include <nlohmann/json.hpp>

#include <string>

#include "FuzzSupport.h"
#include "platform/save/MemorySaveStore.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/PlayerData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = gr::fuzz::text(data, size);
    const std::size_t newline = input.find('\n');
    gr::StoredValue stored;
    stored.type = std::string(input.substr(0, newline));
    stored.value = newline == std::string_view::npos ? std::string() : std::string(input.substr(newline + 1));

    auto store = std::make_shared<gr::MemorySaveStore>(gr::fuzz::quietWarning);
    store->writeRaw("value", stored);
    (void)store->tryLoad<bool>("value");
    (void)store->tryLoad<int>("value");
    (void)store->tryLoad<float>("value");
    (void)store->tryLoad<std::string>("value");
    (void)store->tryLoad<nlohmann::json>("value");

    store->writeRaw(gr::DataAndReferencesManager::key, stored);
    gr::DataAndReferencesManager::loadAtStartup(gr::fuzz::fixtureContent(), store, gr::fuzz::quietWarning);
    // The record the game plays with saves and reads back as itself.
    gr::DataAndReferencesManager::SavePlayerData();
    const std::optional<gr::PlayerData> again = store->tryLoad<gr::PlayerData>(gr::DataAndReferencesManager::key);
    if (!again) __builtin_trap();
    gr::DataAndReferencesManager::unload();
    return 0;
}
