// One frame of a busy hazard level (twice the largest shipped one): 6 black
// holes drifting along their paths, each with its lens pass on the game
// camera, and 14 asteroids orbiting two planets, drawn by the headless
// device; beside the same frame with the bodies but no hazard behaviours.
// `allocs/frame` counts heap allocations per frame in steady state.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "effects/Lens.h"
#include "hazards/Blackhole.h"
#include "hazards/LevelHooks.h"
#include "hazards/Orbiter.h"
#include "level/BlackholeProperties.h"
#include "level/Layers.h"
#include "level/ScriptableOrbiter.h"
#include "platform/engine/Engine.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/GraphicsSystem.h"
#include "platform/graphics/HeadlessRenderDevice.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/AllocationCounter.h"


namespace {

// Both scenes come from one constructor, and a flag decides whether the hazard behaviours are
// attached, so the gap between the two timings is what those behaviours add. Construction also
// runs the warm-up frames, which leaves measure to time engine ticks alone. The behaviours are set
// up with pointers to records held in HazardLevel, and a global camera hook points back at it, so
// the level must stay in place while its engine ticks.
constexpr int BLACK_HOLES = 6;
constexpr int ASTEROIDS = 14;

struct HazardLevel {
    gr::Engine engine;
    gr::BezierCurveProperties path;
    gr::BlackholeProperties record;
    gr::ScriptableAsteroid asteroid;
    std::shared_ptr<const gr::Shader> shader = std::make_shared<gr::Shader>("lens-distortion", "", "");
    gr::Camera* camera = nullptr;

    explicit HazardLevel(bool withHazards) {
        engine.addSystem<gr::GraphicsSystem>(std::make_unique<gr::HeadlessRenderDevice>(1280, 720));
        gr::Physics2D::setGravity({0, 0});
        gr::GameObject* cam = gr::GameObject::Create("Game Camera");
        cam->transform().setPosition({0, 0, -10});
        camera = cam->AddComponent<gr::Camera>();
        camera->orthographicSize = 20;
        gr::LevelHooks::gameSceneCamera = [this] { return camera; };

        for (int i = 0; i < 64; ++i) {
            // 64 steps of 0.0982 rad make one turn, so the waypoints lie on a circle of radius 6.
            // The last, at 6.187 rad, stops a step short of the first, so no point is doubled.
            const float a = static_cast<float>(i) * 0.0982f;
            path.waypoints.push_back({6.0f * std::cos(a), 6.0f * std::sin(a)});
        }
        record.curve = &path;
        asteroid.orbitSpeed = {80, 120};
        asteroid.rotationSpeed = {20, 80};

        std::vector<gr::GameObject*> planets;
        for (int p = 0; p < 2; ++p) {
            gr::GameObject* planet = gr::GameObject::Create("Planet");
            planet->setLayer(gr::Layers::PLANET);
            planet->transform().setPosition({p == 0 ? -15.0f : 15.0f, 0, 0});
            planet->AddComponent<gr::CircleCollider2D>()->setRadius(4);
            planets.push_back(planet);
        }
        for (int i = 0; i < BLACK_HOLES; ++i) {
            gr::GameObject* go = gr::GameObject::Create("Black Hole");
            go->setLayer(gr::Layers::HAZARD);
            const gr::Vector2 at{static_cast<float>(i % 3) * 14.0f - 14.0f, i < 3 ? 12.0f : -12.0f};
            go->transform().setPosition(at);
            auto* trigger = go->AddComponent<gr::CircleCollider2D>();
            trigger->setIsTrigger(true);
            // The plain scene keeps the object and its trigger, so both scenes hold the same
            // bodies.
            if (!withHazards) continue;
            auto* hole = go->AddComponent<gr::Blackhole>();
            hole->collider = trigger;
            // One record serves all the holes, so the start index changes before each SetUp: 0,
            // 10, up to 50, within the 64 waypoints.
            record.initialPoint = i * 10;
            hole->SetUp(&record, at, shader);
        }
        for (int i = 0; i < ASTEROIDS; ++i) {
            gr::GameObject* go = gr::GameObject::Create("Asteroid");
            // Asteroids alternate between the planets, so those sharing one are set 1.8 rad apart.
            // The second time round they fall into the gaps: i = 8 lands at 7.2 rad, which is 0.92
            // past a full turn.
            const float a = static_cast<float>(i) * 0.9f;
            gr::GameObject* owner = planets[static_cast<std::size_t>(i % 2)];
            const gr::Vector3 c = owner->transform().position();
            go->transform().setPosition({c.x + 7.0f * std::cos(a), c.y + 7.0f * std::sin(a), 0});
            go->AddComponent<gr::BoxCollider2D>()->setSize({0.6f, 0.6f});
            go->AddComponent<gr::Rigidbody2D>();
            if (withHazards) go->AddComponent<gr::Orbiter>()->SetUp(&asteroid, owner, false, false);
        }
        // Work done only in the first frames happens here, before measure takes its starting
        // allocation count.
        for (int i = 0; i < 30; ++i) engine.tick();
    }
    // The camera hook captured this, so it must be gone before the members are.
    ~HazardLevel() { gr::LevelHooks::reset(); }
};

void measure(benchmark::State& state, HazardLevel& level) {
    const long before = gr::bench::allocationCount();
    for (auto _ : state) level.engine.tick();
    // This is a mean over the timed frames: 3 allocations in 1000 frames show as 0.003, not as 0.
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(gr::bench::allocationCount() - before) / static_cast<double>(state.iterations()));
}

void BM_FrameWithoutHazardBehaviours(benchmark::State& state) {
    HazardLevel level(false);
    measure(state, level);
}

void BM_FrameWithBlackHolesLensesAndAsteroids(benchmark::State& state) {
    HazardLevel level(true);
    measure(state, level);
}

}  // namespace

BENCHMARK(BM_FrameWithoutHazardBehaviours);
BENCHMARK(BM_FrameWithBlackHolesLensesAndAsteroids);
BENCHMARK_MAIN();
