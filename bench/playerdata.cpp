// The cost of one player-record save as the game makes it: a change of the
// live record (here a coin added) raises OnChanged, and the whole record is
// encoded in its member order and written as one transaction. The record is
// a seasoned player's: every vehicle owned, rockets on every mount, stars
// for every level. Against the file store the figure is dominated by the
// full sync of each commit; the memory store shows the game's own share
// (encoding the record by asset name). The load is the start-up read,
// resolving every name back to the content's records.
//
// Reads the built content next to the build's executables (build/content).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "content/ContentLoader.h"
#include "level/Database.h"
#include "level/Level.h"
#include "platform/save/MemorySaveStore.h"
#include "platform/save/SqliteSaveStore.h"
#include "progress/DataAndReferencesManager.h"
#include "vehicle/RocketProperties.h"
#include "vehicle/VehicleProperties.h"
#include "support/TempDirectory.h"

namespace {

using gr::DataAndReferencesManager;

std::shared_ptr<const gr::Content> builtContent() {
    static const std::shared_ptr<const gr::Content> content = [] {
        const auto root = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "content";
        gr::ContentLoadResult loaded = gr::loadContentDirectory(root);
        if (!loaded.content) {
            std::cerr << loaded.problems.text() << "cannot load the content at " << root << "\n";
            std::exit(1);
        }
        return std::shared_ptr<const gr::Content>(std::move(loaded.content));
    }();
    return content;
}

// Fills the live record as a player near the end of the game has it.
void makeSeasonedPlayer() {
    gr::PlayerData& data = *DataAndReferencesManager::playerData;
    const gr::Database& db = *DataAndReferencesManager::database;
    for (const gr::VehicleProperties* vehicle : db.vehicles) {
        data.AddVehicle(*vehicle);
        for (std::size_t slot = 0; slot < vehicle->rocketLocations.size(); ++slot)
            data.EquipRocket(db.rockets[slot % db.rockets.size()], static_cast<int>(slot));
    }
    for (const gr::Level* level : db.levels) data.TryUpdateLevelStars(*level, level->index % 4);
    data.setLevelReached(static_cast<int>(db.levels.size()));
}

void saveOnEveryCoin(const std::shared_ptr<gr::ISaveStore>& store, benchmark::State& state) {
    DataAndReferencesManager::unload();
    DataAndReferencesManager::loadAtStartup(builtContent(), store);
    makeSeasonedPlayer();
    for (auto _ : state) DataAndReferencesManager::AddCoins(1);
    state.SetItemsProcessed(state.iterations());
    state.counters["bytes"] = static_cast<double>(store->readRaw(DataAndReferencesManager::key)->value.size());
    DataAndReferencesManager::unload();
}

void BM_SqlitePlayerRecordSave(benchmark::State& state) {
    gr::bench::TempDirectory dir("gr-bench-playerdata");
    saveOnEveryCoin(std::make_shared<gr::SqliteSaveStore>(dir.path()), state);
}
BENCHMARK(BM_SqlitePlayerRecordSave)->Unit(benchmark::kMicrosecond);

void BM_MemoryPlayerRecordSave(benchmark::State& state) {
    saveOnEveryCoin(std::make_shared<gr::MemorySaveStore>(), state);
}
BENCHMARK(BM_MemoryPlayerRecordSave)->Unit(benchmark::kMicrosecond);

void BM_PlayerRecordLoad(benchmark::State& state) {
    auto store = std::make_shared<gr::MemorySaveStore>();
    DataAndReferencesManager::unload();
    DataAndReferencesManager::loadAtStartup(builtContent(), store);
    makeSeasonedPlayer();
    for (auto _ : state) benchmark::DoNotOptimize(store->tryLoad<gr::PlayerData>(DataAndReferencesManager::key));
    state.SetItemsProcessed(state.iterations());
    DataAndReferencesManager::unload();
}
BENCHMARK(BM_PlayerRecordLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
