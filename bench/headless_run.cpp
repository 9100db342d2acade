// A whole headless run of level 12 through the game's own start-up and frame
// loop: two taps skip the preview, then a script holds `right` and fires the
// rockets in bursts until the gas runs out, and the run stops by itself once
// the end screen has paid. Prints the share of the run spent driving (the
// level in progress) and how many times faster than real time the game runs
// while driving, timed over those frames alone (goal: at least 3000 times),
// and over the whole run, start-up included. Content comes from
// build/content, or from the folder in GR_CONTENT.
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
#include "support/DrivingClock.h"
#include "support/GameRuns.h"
#include "support/TempDirectory.h"
#include "support/TimedRuns.h"

namespace {

namespace fs = std::filesystem;

constexpr int LEVEL = 12;
// The script ends before the gas does, so the run stops soon after the level ends.
constexpr double SCRIPT_SECONDS = 45.0;
constexpr double BURST_EVERY = 6.0;
constexpr double BURST_LENGTH = 1.5;
constexpr double GOAL = 3000.0;

void HeadlessRun(benchmark::State& state) {
    const gr::bench::TempDirectory temp("gr-bench-headless-run");
    const fs::path& work = temp.path();
    std::ofstream(work / "drive.json") << gr::bench::drivingScript(SCRIPT_SECONDS, BURST_EVERY, BURST_EVERY,
                                                                   BURST_LENGTH);

    gr::Options options;
    options.headless = true;
    options.skipTutorial = true;
    options.level = LEVEL;
    options.script = (work / "drive.json").string();
    options.contentDir = gr::bench::contentRoot().string();

    gr::bench::DrivingClock clock;
    const double perRun = gr::bench::timeRuns(
        state, options, work, [&](gr::GameApp& app) { clock.hook(app); }, [&] { clock.runEnded(); });
    if (perRun <= 0 || clock.totalUnscaled <= 0) return;
    const double runs = static_cast<double>(state.iterations());
    const double played = clock.totalUnscaled / runs;
    const double share = clock.drivingUnscaled / clock.totalUnscaled;
    const double whileDriving = gr::bench::median(clock.cpuSpeeds);
    state.counters["x_realtime_driving"] = whileDriving;
    state.counters["x_realtime_driving_wall"] = gr::bench::median(clock.wallSpeeds);
    state.counters["x_realtime_run"] = played / perRun;
    state.counters["driving_share"] = share;
    std::cout << "headless_run: level " << LEVEL << ", " << played << " s of play (" << 100.0 * share
              << " % of it driving) in " << perRun << " s: " << played / perRun
              << " times real time over the whole run, start-up included (wall clock); while driving " << whileDriving
              << " times in CPU time, " << gr::bench::median(clock.wallSpeeds) << " times by the wall clock\n";
    std::cout << "FIGURE headless level-12 speed while driving: " << static_cast<long>(whileDriving + 0.5)
              << " x real time (goal >= " << GOAL << ")\n";
}
BENCHMARK(HeadlessRun)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
