#pragma once
// Times whole runs of the game for a benchmark: each iteration plays
// `options` on a fresh save in `work`/data and reports its wall time.
// Returns the mean seconds a run took, or 0 when a run failed (the
// benchmark is then marked with the run's error output). `prepare`, when
// given, sees each run's GameApp before it starts (to hook its frames);
// `finished`, when given, is called after each run that succeeded.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "app/GameApp.h"

namespace gr::bench {

inline double timeRuns(benchmark::State& state, Options options, const std::filesystem::path& work,
                       const std::function<void(GameApp&)>& prepare = {}, const std::function<void()>& finished = {}) {
    double wall = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(work / "data");
        options.dataDir = (work / "data").string();
        std::ostringstream out;
        std::ostringstream err;
        GameApp app(options, "", out, err);
        if (prepare) prepare(app);
        const auto start = std::chrono::steady_clock::now();
        const int exitCode = app.run();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        wall += seconds;
        if (exitCode != 0) {
            state.SkipWithError(("the run failed: " + err.str()).c_str());
            return 0;
        }
        if (finished) finished();
    }
    return state.iterations() > 0 ? wall / static_cast<double>(state.iterations()) : 0;
}

}  // namespace gr::bench
