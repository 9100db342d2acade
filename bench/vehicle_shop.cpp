// The vehicle shop's cost: opening it (the open scene destroyed, the shop
// built: camera, platform, track, floor, canvas, pop-up, fader, and its
// first frame, in which the carousel makes a driving copy of every vehicle
// template and selects the first), and one frame while a vehicle drives in
// under gravity (physics of the live vehicles, the carousel's ride, layout,
// tweens, culling and visibility; no drawing). The scene change hides behind a one-second fade, so
// the goal is a few milliseconds for opening and well under a millisecond
// per frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "content/ContentLoader.h"
#include "level/RecordFieldCodec.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/graphics/GraphicsSystem.h"
#include "platform/graphics/HeadlessRenderDevice.h"
#include "platform/graphics/Screen.h"
#include "platform/graphics/ShaderLibrary.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/input/InputSystem.h"
#include "platform/save/MemorySaveStore.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/UISystem.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/VehicleSelect.h"
#include "progress/VehicleShopScene.h"
#include "ui/Tutorial.h"

namespace {

namespace fs = std::filesystem;

struct ShopWorld {
    ShopWorld() {
        gr::Screen::setSize(1920, 1080);
        // build/bench/bench_vehicle_shop reads build/content.
        const fs::path content = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "content";
        gr::ContentLoadResult loaded = gr::loadContentDirectory(content);
        // Measured as a returning player sees it: no tutorial hint freezes the screen.
        gr::Tutorial::skipTutorial = true;
        gr::DataAndReferencesManager::loadAtStartup(std::move(loaded.content), std::make_shared<gr::MemorySaveStore>());
        sprites = gr::SpriteRegistry::load(content / "art");
        gr::SpriteRegistry::setCurrent(sprites.get());
        shaders = gr::ShaderLibrary::load(content / "shaders");
        gr::ShaderLibrary::setCurrent(shaders.get());
        fonts = gr::FontLibrary::load(content / "fonts");
        gr::FontLibrary::setCurrent(fonts.get());
        gr::TemplateRecords::use(gr::DataAndReferencesManager::content.get());
        templates.loadDirectory(content / "templates");
        gr::InputSystem::current();
        gr::UISystem::current();
        // Headless drawing: culling and visibility as on screen, so vehicles leave the stage as they do there.
        engine.addSystem<gr::GraphicsSystem>(std::make_unique<gr::HeadlessRenderDevice>(1920, 1080));
        gr::VehicleShopScene::Register(engine, templates);
        load();
    }
    ~ShopWorld() {
        gr::TemplateRecords::use(nullptr);
        gr::FontLibrary::setCurrent(nullptr);
        gr::ShaderLibrary::setCurrent(nullptr);
        gr::SpriteRegistry::setCurrent(nullptr);
        gr::DataAndReferencesManager::unload();
    }
    void load() {
        engine.loadScene(gr::VehicleShopScene::NAME, gr::LoadSceneMode::Single);
        engine.processPendingLoads();
    }

    std::unique_ptr<gr::SpriteRegistry> sprites;
    std::unique_ptr<gr::ShaderLibrary> shaders;
    std::unique_ptr<gr::FontLibrary> fonts;
    gr::TemplateLibrary templates;
    gr::Engine engine;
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
