// The home screen's cost: a change to it (the open scene destroyed, the
// home screen built: camera, planet, vehicle, canvas, menu, fader, and its
// first frame) and one
// frame of it while the fader uncovers it (layout, pointer routing, the
// tweens of the fade and the floating buttons, no drawing). A scene change
// hides behind a one-second fade, so the goal is a few milliseconds for the
// change and well under a millisecond per frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "content/ContentLoader.h"
#include "platform/engine/Engine.h"
#include "platform/graphics/Screen.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/input/InputSystem.h"
#include "platform/save/MemorySaveStore.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/UISystem.h"
#include "progress/DataAndReferencesManager.h"
#include "ui/HomeScene.h"
#include "ui/SceneFader.h"
#include "ui/Tutorial.h"

namespace {

namespace fs = std::filesystem;

struct HomeWorld {
    HomeWorld() {
        gr::Screen::setSize(1920, 1080);
        // build/bench/bench_screens reads build/content.
        const fs::path content = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "content";
        gr::ContentLoadResult loaded = gr::loadContentDirectory(content);
        // Measured as a returning player sees it: no tutorial hint freezes the screen.
        gr::Tutorial::skipTutorial = true;
        gr::DataAndReferencesManager::loadAtStartup(std::move(loaded.content), std::make_shared<gr::MemorySaveStore>());
        sprites = gr::SpriteRegistry::load(content / "art");
        gr::SpriteRegistry::setCurrent(sprites.get());
        fonts = gr::FontLibrary::load(content / "fonts");
        gr::FontLibrary::setCurrent(fonts.get());
        gr::InputSystem::current();
        gr::UISystem::current();
        gr::HomeScene::Register(engine);
        load();
    }
    ~HomeWorld() {
        gr::FontLibrary::setCurrent(nullptr);
        gr::SpriteRegistry::setCurrent(nullptr);
        gr::DataAndReferencesManager::unload();
    }
    void load() {
        engine.loadScene(gr::HomeScene::NAME, gr::LoadSceneMode::Single);
        engine.processPendingLoads();
    }

    std::unique_ptr<gr::SpriteRegistry> sprites;
    std::unique_ptr<gr::FontLibrary> fonts;
    gr::Engine engine;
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
