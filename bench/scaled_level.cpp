// How the cost of play grows with the size of a level: level 12 with every
// placement (planets, coins, diamonds, power-ups, black holes, asteroids)
// copied into 1, 2, 4, 8 and 16 tiles side by side, a galaxy that many times
// larger, played headless through the game's own start-up and frame loop.
// The start and end portals stay in the first tile, where the script skips
// the preview, holds `right` and fires the rockets in bursts. Prints the CPU
// time each game second costs while driving at each scale, and FIGURE lines
// that show it grows no faster than the number of objects (goal: linear or
// better). Content comes from build/content, or from the folder in GR_CONTENT;
// the scaled level is written into a copy of it made of links.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "support/DrivingClock.h"
#include "support/GameRuns.h"
#include "support/TempDirectory.h"
#include "support/TimedRuns.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr int LEVEL = 12;
constexpr double PLAY_SECONDS = 40.0;
constexpr int SCALES[] = {1, 2, 4, 8, 16};
// The lists of placements that are copied into every tile.
constexpr const char* PLACEMENTS[] = {"planets",      "coins",     "jumpBoosts", "nitroBoosts", "rocketsBoosts",
                                      "shieldBoosts", "gasBoosts", "blackholes", "asteroids",   "diamonds"};
// Room left between tiles beyond the farthest placement (world units): far
// enough that the other tiles' planets barely bend the drive in the first.
constexpr double TILE_MARGIN = 100.0;

std::string levelFileName() {
    std::ostringstream name;
    name << "level-" << std::setw(2) << std::setfill('0') << LEVEL << ".json";
    return name.str();
}

// The level with its placements copied into `scale` tiles on a square grid;
// returns the number of placements.
int scaleLevel(Json& level, int scale) {
    double reach = 0;
    for (const char* list : PLACEMENTS) {
        for (const Json& p : level.value(list, Json::array())) {
            reach = std::max(reach, std::hypot(p["position"][0].get<double>(), p["position"][1].get<double>()));
        }
    }
    const double tile = 2 * reach + TILE_MARGIN;
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(scale))));
    int placements = 0;
    for (const char* list : PLACEMENTS) {
        if (!level.contains(list)) continue;
        const Json original = level[list];
        Json scaled = Json::array();
        for (int copy = 0; copy < scale; ++copy) {
            const double dx = tile * (copy % columns), dy = tile * (copy / columns);
            for (Json p : original) {
                p["position"][0] = p["position"][0].get<double>() + dx;
                p["position"][1] = p["position"][1].get<double>() + dy;
                scaled.push_back(p);
            }
        }
        placements += static_cast<int>(scaled.size());
        level[list] = scaled;
    }
    return placements;
}

// A content folder of links to `content`, but for the level file, written
// scaled. Returns the number of placements in it, or -1.
int makeScaledContent(const fs::path& content, const fs::path& out, int scale) {
    fs::create_directories(out / "levels");
    for (const auto& entry : fs::directory_iterator(content)) {
        if (entry.path().filename() != "levels") fs::create_symlink(entry.path(), out / entry.path().filename());
    }
    const std::string levelName = levelFileName();
    for (const auto& entry : fs::directory_iterator(content / "levels")) {
        if (entry.path().filename() != levelName)
            fs::create_symlink(entry.path(), out / "levels" / entry.path().filename());
    }
    std::ifstream in(content / "levels" / levelName);
    if (!in) return -1;
    Json level = Json::parse(in, nullptr, false);
    if (level.is_discarded()) return -1;
    const int placements = scaleLevel(level, scale);
    std::ofstream(out / "levels" / levelName) << level.dump(1);
    return placements;
}

struct Measured {
    int placements = 0;
    double msPerGameSecond = 0;  // CPU time while driving
    double drivingSeconds = 0;   // of game time, per run
};
std::map<int, Measured> measured;

void ScaledLevel(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    const gr::bench::TempDirectory temp("gr-bench-scaled-level");
    const fs::path& work = temp.path();
    const int placements = makeScaledContent(gr::bench::contentRoot(), work / "content", scale);
    if (placements < 0) {
        state.SkipWithError(
            ("cannot read " + (gr::bench::contentRoot() / "levels" / levelFileName()).string()).c_str());
        return;
    }
    std::ofstream(work / "drive.json") << gr::bench::drivingScript(PLAY_SECONDS, 6.0, 6.0, 1.5);

    gr::Options options;
    options.headless = true;
    options.skipTutorial = true;
    options.level = LEVEL;
    options.seconds = PLAY_SECONDS;
    options.script = (work / "drive.json").string();
    options.contentDir = (work / "content").string();

    gr::bench::DrivingClock clock;
    std::vector<double> costs;
    const double perRun = gr::bench::timeRuns(
        state, options, work, [&](gr::GameApp& app) { clock.hook(app); },
        [&] {
            const double cpu = clock.drivingCpu, played = clock.drivingUnscaled;
            clock.runEnded();
            const double runPlayed = clock.drivingUnscaled - played;
            if (runPlayed > 0) costs.push_back(1000.0 * (clock.drivingCpu - cpu) / runPlayed);
        });
    if (perRun <= 0 || costs.empty()) return;
    const double cost = gr::bench::median(costs);
    measured[scale] = {placements, cost, clock.drivingUnscaled / static_cast<double>(state.iterations())};
    state.counters["placements"] = placements;
    state.counters["ms_per_game_s"] = cost;
    state.counters["driving_s"] = clock.drivingUnscaled / static_cast<double>(state.iterations());
}
BENCHMARK(ScaledLevel)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (const int scale : SCALES) b->Arg(scale);
    })
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// One FIGURE line per scale (the goal: at most `scale` times the cost of the
// level as shipped), one with the worst of those ratios over the scale (1 is
// linear), and what each added tile costs from one scale to the next.
void printFigures() {
    const auto base = measured.find(1);
    if (base == measured.end() || base->second.msPerGameSecond <= 0) return;
    const double one = base->second.msPerGameSecond;
    double worstRatio = 0;
    for (const auto& [scale, m] : measured) {
        const double ratio = m.msPerGameSecond / one;
        if (scale > 1) worstRatio = std::max(worstRatio, ratio / scale);
        std::cout << "scaled_level: " << scale << "x, " << m.placements << " placements, " << m.drivingSeconds
                  << " s of driving: " << m.msPerGameSecond << " ms of CPU per game second while driving, " << ratio
                  << " x the level as shipped\n";
        std::cout << "FIGURE scaled level cost per game second " << scale << "x: " << std::setprecision(3)
                  << m.msPerGameSecond << " ms (goal <= " << scale * one << ")\n"
                  << std::setprecision(6);
    }
    // What each added tile costs, from one scale to the next: flat for linear growth.
    double worstMarginal = 0;
    const Measured* previous = nullptr;
    int previousScale = 0;
    double firstMarginal = 0;
    for (const auto& [scale, m] : measured) {
        if (previous != nullptr) {
            const double perTile = (m.msPerGameSecond - previous->msPerGameSecond) / (scale - previousScale);
            if (firstMarginal <= 0) firstMarginal = perTile;
            if (firstMarginal > 0) worstMarginal = std::max(worstMarginal, perTile / firstMarginal);
            std::cout << "scaled_level: from " << previousScale << "x to " << scale << "x each added tile costs "
                      << perTile << " ms per game second\n";
        }
        previous = &m;
        previousScale = scale;
    }
    std::cout << "FIGURE scaled level cost per game second, worst ratio to linear: " << std::setprecision(3)
              << worstRatio << " (goal <= 1)\n";
    if (worstMarginal > 0) {
        std::cout << "scaled_level: the dearest added tile costs " << worstMarginal
                  << " x what the first one did (1 is linear growth)\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printFigures();
    return 0;
}
