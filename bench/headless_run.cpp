// A whole headless run of the largest shipped level (most planets, then the
// widest galaxy) through the game's own start-up and frame loop, driven by a
// script that holds `right` and fires the rockets in bursts, for PLAY_SECONDS
// of play. Prints how many times faster than real time the game runs
// (goal: at least 500 times). Content comes from build/content, or from the
// folder in GR_CONTENT.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "content/Content.h"
#include "content/ContentLoader.h"
#include "level/Level.h"
#include "support/TempDirectory.h"
#include "support/TimedRuns.h"

namespace {

namespace fs = std::filesystem;

constexpr double PLAY_SECONDS = 120.0;
constexpr double BURST_EVERY = 6.0;
constexpr double BURST_LENGTH = 1.5;

fs::path contentRoot() {
    if (const char* dir = std::getenv("GR_CONTENT")) return dir;
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "content";
}

// Most planets; among those, the farthest planet from the origin.
const gr::Level* largestLevel(const gr::Content& content) {
    const gr::Level* largest = nullptr;
    float widest = -1;
    for (const gr::Level* level : content.levels()) {
        float reach = 0;
        for (const auto& planet : level->planets) reach = std::max(reach, planet.position.magnitude());
        if (largest == nullptr || level->planets.size() > largest->planets.size() ||
            (level->planets.size() == largest->planets.size() && reach > widest)) {
            largest = level;
            widest = reach;
        }
    }
    return largest;
}

// Two taps skip the preview; then `right` is held and the rockets fire in bursts.
std::string drivingScript() {
    std::ostringstream s;
    s << R"({"events": [{"t": 0.5, "do": "tap"}, {"t": 1.0, "do": "tap"},)"
      << R"({"t": 1.5, "do": "press", "control": "right"})";
    for (double t = BURST_EVERY; t + BURST_LENGTH < PLAY_SECONDS; t += BURST_EVERY) {
        s << R"(, {"t": )" << t << R"(, "do": "press", "control": "rockets"})";
        s << R"(, {"t": )" << t + BURST_LENGTH << R"(, "do": "release", "control": "rockets"})";
    }
    s << "]}";
    return s.str();
}

void HeadlessRun(benchmark::State& state) {
    const fs::path content = contentRoot();
    gr::ContentLoadResult loaded = gr::loadContentDirectory(content);
    if (!loaded.content) {
        state.SkipWithError(("content at " + content.string() + ": " + loaded.problems.text()).c_str());
        return;
    }
    const gr::Level* level = largestLevel(*loaded.content);
    if (level == nullptr) {
        state.SkipWithError("the content has no level");
        return;
    }
    const gr::bench::TempDirectory temp("gr-bench-headless-run");
    const fs::path& work = temp.path();
    std::ofstream(work / "drive.json") << drivingScript();

    gr::Options options;
    options.headless = true;
    options.skipTutorial = true;
    options.level = level->index;
    options.seconds = PLAY_SECONDS;
    options.script = (work / "drive.json").string();
    options.report = (work / "report.json").string();
    options.contentDir = content.string();

    const double perRun = gr::bench::timeRuns(state, options, work);
    if (perRun <= 0) return;
    const double speed = PLAY_SECONDS / perRun;
    state.SetLabel(level->name);
    state.counters["planets"] = static_cast<double>(level->planets.size());
    state.counters["x_realtime"] = speed;
    std::cout << "headless_run: " << level->name << ", " << PLAY_SECONDS << " s of play in " << perRun
              << " s: " << speed << " times real time (goal: 500)\n";
}
BENCHMARK(HeadlessRun)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
