// The cost of one save of a player-record-sized JSON object: nine members,
// a few short lists and two small dictionaries, as the game writes it after
// every change of the player record. The SQLite store commits each save
// with a full sync of its WAL, so the figure is dominated by the disk's
// flush; the memory store shows the encoding cost alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/save/MemorySaveStore.h"
#include "platform/save/SqliteSaveStore.h"
#include "support/TempDirectory.h"

namespace {

nlohmann::json playerRecord(int coins) {
    nlohmann::json stars = nlohmann::json::object();
    for (int level = 1; level <= 12; ++level) stars[std::to_string(level)] = level % 4;
    return nlohmann::json{
        {"ratedGame", false},
        {"nickname", ""},
        {"levelReached", 13},
        {"coins", coins},
        {"completedTutorialSteps", {"drive", "rockets", "flip", "diamonds"}},
        {"vehicles", {"buggy", "moon-rover", "monowheel"}},
        {"equippedVehicle", "moon-rover"},
        {"EquippedRockets",
         {{"buggy", {"rocket-basic", nullptr}}, {"moon-rover", {"rocket-twin", "rocket-twin", "rocket-basic"}}}},
        {"LevelStars", stars},
    };
}

// Saves the record over and over, a new coin count each time as after a
// coin pick-up.
void savePlayerRecords(gr::ISaveStore& store, benchmark::State& state) {
    nlohmann::json record = playerRecord(0);
    int coins = 0;
    for (auto _ : state) {
        record["coins"] = ++coins;
        store.save("playerData", record);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["bytes"] = static_cast<double>(store.readRaw("playerData")->value.size());
}

void BM_SqliteSavePlayerRecord(benchmark::State& state) {
    gr::bench::TempDirectory dir("gr-bench-save");
    gr::SqliteSaveStore store(dir.path());
    savePlayerRecords(store, state);
}
BENCHMARK(BM_SqliteSavePlayerRecord)->Unit(benchmark::kMicrosecond);

void BM_SqliteLoadPlayerRecord(benchmark::State& state) {
    gr::bench::TempDirectory dir("gr-bench-save");
    gr::SqliteSaveStore store(dir.path());
    store.save("playerData", playerRecord(100));
    for (auto _ : state) benchmark::DoNotOptimize(store.load<nlohmann::json>("playerData", {}));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteLoadPlayerRecord)->Unit(benchmark::kMicrosecond);

void BM_MemorySavePlayerRecord(benchmark::State& state) {
    gr::MemorySaveStore store;
    savePlayerRecords(store, state);
}
BENCHMARK(BM_MemorySavePlayerRecord)->Unit(benchmark::kMicrosecond);

void BM_SqliteOpenStore(benchmark::State& state) {
    gr::bench::TempDirectory dir("gr-bench-save");
    gr::SqliteSaveStore(dir.path()).save("playerData", playerRecord(100));
    for (auto _ : state) {
        gr::SqliteSaveStore store(dir.path());
        benchmark::DoNotOptimize(store.keyExists("playerData"));
    }
}
BENCHMARK(BM_SqliteOpenStore)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
