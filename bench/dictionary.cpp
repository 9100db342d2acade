// Insert and look up 100,000 string keys in SerializableDictionary beside
// std::unordered_map, in the same run.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/SerializableDictionary.h"

namespace {

// Built once, on the first call, then shared, so both containers get the same strings in the same
// order.
const std::vector<std::string>& keys() {
    static const std::vector<std::string> k = [] {
        std::vector<std::string> v;
        v.reserve(100000);
        // The largest product, 99999 * 7919 = 791892081, still fits an int. All keys differ but
        // share a 15-character prefix, so telling two apart by comparison means reading past it.
        for (int i = 0; i < 100000; ++i) v.push_back("vehicle-record-" + std::to_string(i * 7919));
        return v;
    }();
    return k;
}

// The table starts empty and is destroyed within each pass, so the time includes its growth and
// its teardown as well as the insertions.
void BM_SerializableDictionary_Insert(benchmark::State& state) {
    for (auto _ : state) {
        gr::SerializableDictionary<std::string, int> table;
        int i = 0;
        for (const auto& k : keys()) table.Add(k, i++);
        benchmark::DoNotOptimize(table.Count());
    }
    state.SetItemsProcessed(state.iterations() * keys().size());
}

void BM_UnorderedMap_Insert(benchmark::State& state) {
    for (auto _ : state) {
        std::unordered_map<std::string, int> map;
        int i = 0;
        for (const auto& k : keys()) map.emplace(k, i++);
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * keys().size());
}

// The table is filled before the timed loop, and each lookup is a hit.
void BM_SerializableDictionary_Lookup(benchmark::State& state) {
    gr::SerializableDictionary<std::string, int> table;
    int i = 0;
    for (const auto& k : keys()) table.Add(k, i++);
    for (auto _ : state) {
        // The values 0 to 99999 add up to 4999950000, too much for a 32-bit int. Handing the sum
        // to DoNotOptimize keeps the lookups from being removed as unused.
        long sum = 0;
        for (const auto& k : keys()) sum += table.Get(k);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * keys().size());
}

void BM_UnorderedMap_Lookup(benchmark::State& state) {
    std::unordered_map<std::string, int> map;
    int i = 0;
    for (const auto& k : keys()) map.emplace(k, i++);
    for (auto _ : state) {
        long sum = 0;
        // The result of find is used without a check against end, which relies on every key having
        // been inserted above.
        for (const auto& k : keys()) sum += map.find(k)->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * keys().size());
}

}  // namespace

// One iteration covers all 100,000 keys, hence milliseconds; items per second gives the rate per
// key.
BENCHMARK(BM_SerializableDictionary_Insert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnorderedMap_Insert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerializableDictionary_Lookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnorderedMap_Lookup)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
