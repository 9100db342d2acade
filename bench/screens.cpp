// The home screen's cost: a change to it (the open scene destroyed, the
// home screen built: camera, planet, vehicle, canvas, menu, fader, and its
// first frame) and one
// frame of it while the fader uncovers it (layout, pointer routing, the
// tweens of the fade and the floating buttons, no drawing). A scene change
// hides behind a one-second fade, so the goal is a few milliseconds for the
// change and well under a millisecond per frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "support/MenuWorld.h"
#include "ui/HomeScene.h"
#include "ui/SceneFader.h"

namespace {

struct HomeWorld : gr::bench::MenuWorld {
    HomeWorld() {
        gr::HomeScene::Register(engine);
        load();
    }
    void load() {
        engine.loadScene(gr::HomeScene::NAME, gr::LoadSceneMode::Single);
        engine.processPendingLoads();
    }
};

void BM_ChangeToTheHomeScreen(benchmark::State& state) {
    HomeWorld world;
    for (auto _ : state) {
        world.load();
        world.engine.tick();  // its first frame: the destructions of the old scene, the starts of the new
    }
    state.counters["objects"] = static_cast<double>(world.engine.allObjects().size());
}
BENCHMARK(BM_ChangeToTheHomeScreen)->Unit(benchmark::kMicrosecond);

void BM_AFrameOfTheHomeScreenFadingIn(benchmark::State& state) {
    HomeWorld world;
    gr::SceneFader::Instance()->fadeTime = 1e9f;  // uncovering for the whole measurement
    for (auto _ : state) world.engine.tick();
}
BENCHMARK(BM_AFrameOfTheHomeScreenFadingIn)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
