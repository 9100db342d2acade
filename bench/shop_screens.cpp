// Opening the rockets shop and the level select: the open scene destroyed,
// the screen built (cards and their template, the vehicle display, the
// canvas, the level buttons) and its first frame run, the frame where the
// strip deals its first card and the level buttons are made. Both hide
// behind a one-second fade, so the goal is a few milliseconds. A frame of
// the strip settling is timed too (layout, shading, easing and input).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "content/ContentLoader.h"
#include "level/RecordFieldCodec.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/graphics/Screen.h"
#include "platform/graphics/ShaderLibrary.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/input/InputSystem.h"
#include "platform/save/MemorySaveStore.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/UISystem.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/LevelSelectScene.h"
#include "progress/RocketSelectScene.h"
#include "ui/SceneFader.h"
#include "ui/Tutorial.h"

namespace {

namespace fs = std::filesystem;

struct ShopWorld {
    ShopWorld() {
        gr::Screen::setSize(1920, 1080);
        // build/bench/bench_shop_screens reads build/content.
        const fs::path content = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "content";
        gr::ContentLoadResult loaded = gr::loadContentDirectory(content);
        // Measured as a returning player sees it: no tutorial hint freezes the screen.
        gr::Tutorial::skipTutorial = true;
        gr::DataAndReferencesManager::loadAtStartup(std::move(loaded.content), std::make_shared<gr::MemorySaveStore>());
        gr::DataAndReferencesManager::EnsureVehicleWithRockets();
        shaders = gr::ShaderLibrary::load(content / "shaders");
        gr::ShaderLibrary::setCurrent(shaders.get());
        sprites = gr::SpriteRegistry::load(content / "art");
        gr::SpriteRegistry::setCurrent(sprites.get());
        fonts = gr::FontLibrary::load(content / "fonts");
        gr::FontLibrary::setCurrent(fonts.get());
        gr::TemplateRecords::use(gr::DataAndReferencesManager::content.get());
        templates.loadDirectory(content / "templates");
        gr::InputSystem::current();
        gr::UISystem::current();
        gr::RocketSelectScene::Register(engine, templates);
        gr::LevelSelectScene::Register(engine);
    }
    ~ShopWorld() {
        gr::TemplateRecords::use(nullptr);
        gr::FontLibrary::setCurrent(nullptr);
        gr::SpriteRegistry::setCurrent(nullptr);
        gr::ShaderLibrary::setCurrent(nullptr);
        gr::DataAndReferencesManager::unload();
    }
    // Loads the screen and runs its first frame.
    void open(const char* scene) {
        engine.loadScene(scene, gr::LoadSceneMode::Single);
        engine.processPendingLoads();
        engine.tick();
    }

    std::unique_ptr<gr::ShaderLibrary> shaders;
    std::unique_ptr<gr::SpriteRegistry> sprites;
    std::unique_ptr<gr::FontLibrary> fonts;
    gr::TemplateLibrary templates;
    gr::Engine engine;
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
