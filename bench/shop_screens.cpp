// Opening the rockets shop and the level select: the open scene destroyed,
// the screen built (cards and their template, the vehicle display, the
// canvas, the level buttons) and its first frame run, the frame where the
// strip deals its first card and the level buttons are made. Both hide
// behind a one-second fade, so the goal is a few milliseconds. A frame of
// the strip settling is timed too (layout, shading, easing and input).
#include <benchmark/benchmark.h>

#include <memory>

#include "progress/DataAndReferencesManager.h"
#include "progress/LevelSelectScene.h"
#include "progress/RocketSelectScene.h"
#include "support/MenuWorld.h"
#include "ui/SceneFader.h"

namespace {

struct ShopWorld : gr::bench::MenuWorld {
    ShopWorld() {
        gr::DataAndReferencesManager::EnsureVehicleWithRockets();
        gr::RocketSelectScene::Register(engine, templates);
        gr::LevelSelectScene::Register(engine);
    }
    // Loads the screen and runs its first frame.
    void open(const char* scene) {
        engine.loadScene(scene, gr::LoadSceneMode::Single);
        engine.processPendingLoads();
        engine.tick();
    }
};

void BM_OpenTheRocketsShop(benchmark::State& state) {
    ShopWorld world;
    for (auto _ : state) world.open(gr::RocketSelectScene::NAME);
    state.counters["objects"] = static_cast<double>(world.engine.allObjects().size());
}
BENCHMARK(BM_OpenTheRocketsShop)->Unit(benchmark::kMicrosecond);

void BM_OpenTheLevelSelect(benchmark::State& state) {
    ShopWorld world;
    for (auto _ : state) world.open(gr::LevelSelectScene::NAME);
    state.counters["objects"] = static_cast<double>(world.engine.allObjects().size());
}
BENCHMARK(BM_OpenTheLevelSelect)->Unit(benchmark::kMicrosecond);

void BM_AFrameOfTheRocketsShopStripSettling(benchmark::State& state) {
    ShopWorld world;
    world.open(gr::RocketSelectScene::NAME);
    gr::SceneFader::Instance()->fadeTime = 1e9f;
    for (int i = 0; i < 120; ++i) world.engine.tick();  // dealt and settled
    for (auto _ : state) world.engine.tick();
}
BENCHMARK(BM_AFrameOfTheRocketsShopStripSettling)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
