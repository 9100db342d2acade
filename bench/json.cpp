// Reading script and content JSON: a script of N entries, a content object
// with N keys, and the plain parser on the same script text beside them.
// Every figure should grow in step with N.
#include <benchmark/benchmark.h>

#include <string>

#include "app/Script.h"
#include "content/ContentProblem.h"
#include "content/JsonDocument.h"

namespace {

std::string scriptText(int entries) {
    std::string text = "{\"events\": [";
    for (int i = 0; i < entries; ++i) {
        if (i > 0) text += ",\n";
        const char* action = i % 3 == 0 ? "press" : i % 3 == 1 ? "release" : "tap";
        text += "{\"t\": " + std::to_string(i * 0.01) + ", \"do\": \"" + action + "\"";
        if (i % 3 != 2) text += ", \"control\": \"right\"";
        text += "}";
    }
    return text + "]}";
}

std::string wideObjectText(int keys) {
    std::string text = "{";
    for (int i = 0; i < keys; ++i) {
        if (i > 0) text += ",\n";
        text += "\"key" + std::to_string(i) + "\": {\"value\": " + std::to_string(i) + "}";
    }
    return text + "}";
}

void BM_ScriptParse(benchmark::State& state) {
    const std::string text = scriptText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const gr::Script script = gr::Script::parse(text, "bench.json");
        benchmark::DoNotOptimize(script.events().size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_ContentJsonWideObject(benchmark::State& state) {
    const std::string text = wideObjectText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        gr::ProblemList problems;
        const gr::Json value = gr::parseContentJson(text, "bench.json", problems);
        benchmark::DoNotOptimize(value.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The parser alone, without the checks, as the floor to compare with.
void BM_PlainParse(benchmark::State& state) {
    const std::string text = scriptText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const gr::Json value = gr::Json::parse(text);
        benchmark::DoNotOptimize(value.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_ScriptParse)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContentJsonWideObject)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainParse)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
