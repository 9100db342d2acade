// Rendering cost: 5,000 sprites of 20 pictures drawn offscreen at 1280x720
// through the OpenGL device (Mesa's llvmpipe on a machine without a GPU),
// with and without the glow pass. Each iteration is one whole engine frame,
// finished on the GPU; "fps" is frames per second.
//
//   SDL_VIDEODRIVER=offscreen build/bench/bench_render
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "foundation/Random.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/GlRenderDevice.h"
#include "platform/graphics/Glow.h"
#include "platform/graphics/GraphicsSystem.h"
#include "platform/graphics/ShaderLibrary.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/graphics/Window.h"

namespace gr {
namespace {

// Builds one shared scene and times whole engine frames over it, once with the glow component
// disabled and once with it enabled. main parses the arguments, forces the scene into being so
// that setup errors are reported, then runs the registered benchmarks. Both go through frame(),
// which sets the glow state itself, so neither depends on which ran before. Each timed step is a
// tick followed by a device finish, so drawing work still queued is charged to the frame that
// issued it.
constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr int SPRITES = 5000;
constexpr int PICTURES = 20;
constexpr float CAMERA_SIZE = 10;

// build/content, found from the benchmark's own folder upwards.
std::filesystem::path findContent() {
    // Starting from the executable's real location makes the search independent of the working
    // directory. Four folders are tried: for build/bench/bench_render, build/bench fails and build
    // then yields build/content.
    std::filesystem::path dir = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    for (int up = 0; up < 4; ++up, dir = dir.parent_path()) {
        if (std::filesystem::exists(dir / "content" / "shaders" / "shaders.json")) return dir / "content";
    }
    throw std::runtime_error("no built content found above the benchmark (build the gr_content target)");
}

// Members are destroyed in reverse order, so the engine, which owns the device, goes before the
// shaders and window that device was built from. Keep the engine declared after them.
struct Stage {
    std::unique_ptr<Window> window;
    std::unique_ptr<SpriteRegistry> sprites;
    std::unique_ptr<ShaderLibrary> shaders;
    std::unique_ptr<Engine> engine;
    GlRenderDevice* device = nullptr;
    Glow* glow = nullptr;

    Stage() {
        // The final 0 keeps a value already set in the environment; this must run before the
        // window is created.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const auto content = findContent();
        WindowOptions options;
        options.width = WIDTH;
        options.height = HEIGHT;
        options.hidden = true;
        // Waiting for the display's refresh would cap the measured frame rate.
        options.vsync = false;
        window = std::make_unique<Window>(options);
        sprites = SpriteRegistry::load(content / "art");
        shaders = ShaderLibrary::load(content / "shaders");
        SpriteRegistry::setCurrent(sprites.get());
        ShaderLibrary::setCurrent(shaders.get());
        engine = std::make_unique<Engine>();
        auto gl = std::make_unique<GlRenderDevice>(*window, *shaders);
        gl->setPresent(false);
        // Taken before ownership moves into the engine; the pointer is valid only while the engine
        // lives.
        device = gl.get();
        engine->addSystem<GraphicsSystem>(std::move(gl));

        GameObject* cam = GameObject::Create("Camera");
        cam->transform().setPosition({0, 0, -10});
        cam->AddComponent<Camera>()->orthographicSize = CAMERA_SIZE;
        glow = cam->AddComponent<Glow>();

        // Twenty pictures of the set: small pick-ups and parts, as a level has.
        const std::vector<std::string> names = {"coin",          "diamond",       "wheel-basic",     "wheel-offroad",
                                                "asteroid-1",    "asteroid-2",    "asteroid-3",      "powerup-speed",
                                                "powerup-gas",   "powerup-jump",  "powerup-rockets", "powerup-shield",
                                                "bullet",        "particle-dust", "particle-smoke",  "particle-spark",
                                                "particle-glow", "driver-head",   "star-filled",     "minimap-planet"};
        // A fixed seed gives the same layout on every run, so results can be compared.
        Random::InitState(7);
        // Half the visible width: 10 * 1280 / 720 is about 17.8, so sprite centres fall within the
        // camera's view. The float comes first, which keeps the division from truncating.
        const float halfWidth = CAMERA_SIZE * WIDTH / HEIGHT;
        for (int i = 0; i < SPRITES; ++i) {
            // The name list must hold at least PICTURES entries, or this index runs past its end.
            const Sprite& sprite = sprites->get(names[static_cast<std::size_t>(i % PICTURES)]);
            GameObject* go = GameObject::Create("Sprite");
            go->transform().setPosition(
                {Random::Range(-halfWidth, halfWidth), Random::Range(-CAMERA_SIZE, CAMERA_SIZE), 0});
            go->transform().setLocalEulerZ(Random::Range(0.0f, 360.0f));
            // Scales the longer side to 0.6 and keeps the proportions: a 2 by 1 picture gets 0.3
            // and becomes 0.6 by 0.3.
            const float scale = 0.6f / std::max(sprite.size().x, sprite.size().y);
            go->transform().setLocalScale({scale, scale, 1});
            auto* r = go->AddComponent<SpriteRenderer>();
            r->sprite = &sprite;
            // As 3 and 20 share no factor, every picture occurs in all three sorting orders.
            r->sortingOrder = i % 3;
            // One sprite in ten glows.
            if (i % 10 == 0) r->material().SetColor(Material::EMISSION_COLOR, {1.5f, 1.2f, 0.4f, 1});
        }
        sprites->loadTextures();
        engine->tick();  // uploads the pictures
        device->finish();
    }
};

// Built on the first call and shared by both benchmarks, so setup is paid once.
Stage& stage() {
    static Stage s;
    return s;
}

void frame(benchmark::State& state, bool withGlow) {
    Stage& s = stage();
    s.glow->setEnabled(withGlow);
    // One untimed frame after the switch keeps first-use work out of the measurement.
    s.engine->tick();
    s.device->finish();
    for (auto _ : state) {
        s.engine->tick();
        s.device->finish();
    }
    // These figures describe the last frame alone, so they need no division by the iteration
    // count.
    const auto& stats = GraphicsSystem::current()->lastFrame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = stats.batches;
    state.counters["sprites"] = stats.renderersDrawn;
}

void BM_FrameWithoutGlow(benchmark::State& state) { frame(state, false); }
void BM_FrameWithGlow(benchmark::State& state) { frame(state, true); }

// Wall time is used because CPU time of the calling thread would miss rendering done on other
// threads or the GPU.
BENCHMARK(BM_FrameWithoutGlow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_FrameWithGlow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
}  // namespace gr

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        // Constructing the stage here turns a missing content folder into a message and exit code
        // 1.
        gr::stage();
    } catch (const std::exception& e) {
        std::cerr << "bench_render: " << e.what() << "\n";
        return 1;
    }
    std::cout << "device: " << gr::stage().device->description() << "\n";
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
