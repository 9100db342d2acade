// The cost of the vehicle's particle effects in a level-12 frame: the same
// run through the game's own start-up and frame loop (the rover driving
// right with rocket bursts, its health knocked down to 15 % so the engine
// smokes), once with the "Effects" setting on and once off. Each frame from
// the end of the preview on is timed; the figures are the mean frame time
// and the difference, which is what the dust, smoke and rocket puffs cost.
//
// ParticlesOfAFrame times the particles alone (simulation, bounds, quads),
// free of the noise of a whole frame.
//
// Two devices: headless (the simulation alone: particles live and move,
// nothing is drawn) and, where SDL's offscreen driver gives a GL context,
// the real renderer (the particles' quads are built and drawn by Mesa).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/DrawList.h"
#include "platform/graphics/Gradient.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/save/SqliteSaveStore.h"
#include "progress/SettingsKeys.h"
#include "support/GameRuns.h"
#include "support/TempDirectory.h"
#include "ui/GameUI.h"
#include "vehicle/Timer.h"

namespace {

namespace fs = std::filesystem;

constexpr int LEVEL = 12;
constexpr double PLAY_SECONDS = 40.0;
// Drawing through Mesa's software renderer is slow: a shorter run.
constexpr double DRAWN_PLAY_SECONDS = 20.0;
// Frames before this one (the preview, the emission) are not timed.
constexpr std::int64_t FIRST_TIMED_FRAME = 420;
constexpr std::int64_t DAMAGE_FRAME = 400;

struct Figures {
    double frameMicros = 0;
    int particles = 0;
};

// Mean frame time over one run, with the setting as given.
Figures runOnce(bool effects, bool window, const fs::path& work, std::string& error) {
    fs::remove_all(work / "data");
    fs::create_directories(work / "data");
    {
        gr::SqliteSaveStore store(work / "data");
        store.save(gr::SettingsKeys::effectsKey, effects);
    }
    gr::Options options;
    options.headless = !window;
    options.level = LEVEL;
    options.seconds = window ? DRAWN_PLAY_SECONDS : PLAY_SECONDS;
    options.script = (work / "drive.json").string();
    options.contentDir = gr::bench::contentRoot().string();
    options.dataDir = (work / "data").string();
    options.width = 1280;
    options.height = 720;

    Figures figures;
    std::chrono::steady_clock::time_point timedFrom;
    std::int64_t lastFrame = 0;
    std::ostringstream out;
    std::ostringstream err;
    gr::GameApp app(options, "", out, err);
    app.setBeforeFrame([&](std::int64_t frames) {
        if (frames == DAMAGE_FRAME) {
            if (gr::GameUI* hud = gr::Engine::current().findObjectOfType<gr::GameUI>(); hud && hud->health) {
                hud->health->Add(-0.85f);
            }
        }
        if (frames == FIRST_TIMED_FRAME) timedFrom = std::chrono::steady_clock::now();
        if (frames > FIRST_TIMED_FRAME && frames % 60 == 0) {
            int count = 0;
            for (const gr::ParticleSystem* ps : gr::Engine::current().findObjectsOfType<gr::ParticleSystem>()) {
                count += ps->particleCount();
            }
            figures.particles = std::max(figures.particles, count);
        }
        lastFrame = frames;
    });
    if (app.run() != 0) {
        error = err.str();
        return figures;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - timedFrom).count();
    figures.frameMicros = seconds * 1e6 / static_cast<double>(std::max<std::int64_t>(1, lastFrame - FIRST_TIMED_FRAME));
    return figures;
}

void LevelFrame(benchmark::State& state, bool window) {
    if (window) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const gr::bench::TempDirectory temp("gr-bench-particles");
    std::ofstream(temp.path() / "drive.json") << gr::bench::drivingScript(PLAY_SECONDS, 8.0, 5.0, 0.6);
    double on = 0;
    double off = 0;
    int mostParticles = 0;
    for (auto _ : state) {
        std::string error;
        const Figures withEffects = runOnce(true, window, temp.path(), error);
        const Figures without = error.empty() ? runOnce(false, window, temp.path(), error) : Figures{};
        if (!error.empty()) {
            state.SkipWithError(("the run failed: " + error).c_str());
            return;
        }
        on += withEffects.frameMicros;
        off += without.frameMicros;
        mostParticles = std::max(mostParticles, withEffects.particles);
        state.SetIterationTime(withEffects.frameMicros * 1e-6);
    }
    const double runs = static_cast<double>(state.iterations());
    on /= runs;
    off /= runs;
    state.counters["effects_on_us"] = on;
    state.counters["effects_off_us"] = off;
    state.counters["particles"] = mostParticles;
    std::cout << "particles (" << (window ? "offscreen GL" : "headless") << "): level " << LEVEL
              << " frame with effects on " << on << " us, off " << off << " us, the effects cost " << on - off
              << " us a frame (" << (off > 0 ? 100.0 * (on - off) / off : 0.0) << " %), up to " << mostParticles
              << " particles alive\n";
}

// The particles' own share of a frame, steady and free of the rest of the
// game: five systems like a level's (two dusts, the smoke, two rocket puffs)
// holding about as many particles as the level run at its busiest, each
// simulated for one frame, asked for its bounds by two cameras and turned
// into quads.
void ParticlesOfAFrame(benchmark::State& state) {
    gr::Engine engine;
    gr::GameObject* eye = gr::GameObject::Create("Camera");
    gr::Camera* camera = eye->AddComponent<gr::Camera>();
    std::vector<gr::ParticleSystem*> systems;
    for (int i = 0; i < 5; ++i) {
        auto* ps = gr::GameObject::Create("Effect")->AddComponent<gr::ParticleSystem>();
        ps->simulationSpace = gr::ParticleSystemSimulationSpace::World;
        ps->startLifetime = {0.6f, 1.4f};
        ps->startSpeed = {0.5f, 3.0f};
        ps->emission.rateOverTime = 28.0f;
        ps->limitVelocityOverLifetime = {true, 2.0f};
        ps->rotationOverLifetime = {true, {-90.0f, 90.0f}};
        ps->velocityOverLifetime = {true, {-1.0f, 1.0f}, {-1.0f, 1.0f}};
        ps->colorOverLifetime.enabled = true;
        ps->colorOverLifetime.color =
            gr::Gradient({{gr::Color::white(), 0}, {gr::Color::black(), 1}}, {{0, 0}, {1, 0.1f}, {0, 1}});
        ps->sizeOverLifetime = {true, {{0, 0.5f}, {0.3f, 1}, {1, 2}}};
        ps->Play();
        systems.push_back(ps);
    }
    for (int i = 0; i < 120; ++i) {
        for (gr::ParticleSystem* ps : systems) ps->Simulate(1.0f / 60.0f);
    }
    gr::DrawList list;
    int particles = 0;
    for (auto _ : state) {
        list.clear();
        particles = 0;
        for (gr::ParticleSystem* ps : systems) {
            ps->Simulate(1.0f / 60.0f);
            benchmark::DoNotOptimize(ps->bounds());
            benchmark::DoNotOptimize(ps->bounds());
            ps->draw(list, *camera);
            particles += ps->particleCount();
        }
        benchmark::DoNotOptimize(list);
    }
    state.counters["particles"] = particles;
}
BENCHMARK(ParticlesOfAFrame)->Unit(benchmark::kMicrosecond);

void HeadlessLevelFrame(benchmark::State& state) { LevelFrame(state, false); }
void OffscreenLevelFrame(benchmark::State& state) { LevelFrame(state, true); }

BENCHMARK(HeadlessLevelFrame)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(3);
BENCHMARK(OffscreenLevelFrame)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
