// The vehicle shop's cost: opening it (the open scene destroyed, the shop
// built: camera, platform, track, floor, canvas, pop-up, fader, and its
// first frame, in which the carousel makes a driving copy of every vehicle
// template and selects the first), and one frame while a vehicle drives in
// under gravity (physics of the live vehicles, the carousel's ride, layout,
// tweens, culling and visibility; no drawing). The scene change hides behind a one-second fade, so
// the goal is a few milliseconds for opening and well under a millisecond
// per frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/graphics/GraphicsSystem.h"
#include "platform/graphics/HeadlessRenderDevice.h"
#include "progress/VehicleSelect.h"
#include "progress/VehicleShopScene.h"
#include "support/MenuWorld.h"

namespace {

struct ShopWorld : gr::bench::MenuWorld {
    ShopWorld() {
        // Headless drawing: culling and visibility as on screen, so vehicles leave the stage as they do there.
        engine.addSystem<gr::GraphicsSystem>(std::make_unique<gr::HeadlessRenderDevice>(1920, 1080));
        gr::VehicleShopScene::Register(engine, templates);
        load();
    }
    void load() {
        engine.loadScene(gr::VehicleShopScene::NAME, gr::LoadSceneMode::Single);
        engine.processPendingLoads();
    }
};

void BM_OpenTheVehicleShop(benchmark::State& state) {
    ShopWorld world;
    for (auto _ : state) {
        world.load();
        world.engine.tick();  // its first frame: the carousel's vehicles made, the first one selected
    }
    state.counters["objects"] = static_cast<double>(world.engine.allObjects().size());
}
BENCHMARK(BM_OpenTheVehicleShop)->Unit(benchmark::kMicrosecond);

void BM_AFrameOfAVehicleDrivingIn(benchmark::State& state) {
    ShopWorld world;
    world.engine.tick();
    auto* carousel = world.engine.findObjectOfType<gr::VehicleSelect>();
    int frames = 0;
    for (auto _ : state) {
        // A new vehicle every two seconds, so one is always on its way in or out.
        if (++frames % 120 == 0 && carousel != nullptr) carousel->PreviousVehicle();
        world.engine.tick();
    }
}
BENCHMARK(BM_AFrameOfAVehicleDrivingIn)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
