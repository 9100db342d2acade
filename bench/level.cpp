// The level's two costs: the gravity step of every fixed physics step (200
// registered bodies pulled by 30 planets; `allocs/step` counts heap
// allocations per step, which must be 0), and building the largest shipped
// level's scene from its record (read from build/content, or from the
// folder in GR_CONTENT).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>
#include <vector>

#include "content/ContentLoader.h"
#include "level/Database.h"
#include "level/LevelManager.h"
#include "level/LevelScene.h"
#include "level/Planet.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/save/MemorySaveStore.h"
#include "progress/DataAndReferencesManager.h"
#include "support/AllocationCounter.h"
#include "ui/Tutorial.h"

namespace {

// Two separate benchmarks share the static state of LevelManager. GravityStep fills its planet and
// body lists by hand and times AttractBodies alone, while BuildLargestLevel loads real content,
// picks a level and times LevelScene::Build in a new engine on each pass. Static lists and
// pointers outlive a benchmark function, which the library may call several times, so each one
// clears what it placed in LevelManager before its locals are destroyed.
constexpr int PLANETS = 30;
constexpr int BODIES = 200;

void GravityStep(benchmark::State& state) {
    gr::Engine engine;
    gr::Physics2D::setGravity(gr::Vector2::zero());
    for (int i = 0; i < PLANETS; ++i) {
        gr::GameObject* go = gr::GameObject::Create("Planet");
        // Six columns and five rows, 25 apart: planet 8 stands at (50, 25).
        go->transform().setPosition({static_cast<float>(i % 6) * 25.0f, static_cast<float>(i / 6) * 25.0f});
        auto* collider = go->AddComponent<gr::CircleCollider2D>();
        collider->setRadius(4.0f);
        auto* planet = go->AddComponent<gr::Planet>();
        planet->SetMass(30.0f);
        planet->surfaceCollider = collider;
        go->AddComponent<gr::Rigidbody2D>()->setBodyType(gr::RigidbodyType2D::Static);
        gr::LevelManager::planets.push_back(planet);
    }
    for (int i = 0; i < BODIES; ++i) {
        gr::GameObject* go = gr::GameObject::Create("Body");
        // Ten rows of twenty, from (12.5, 12.5), midway between four planets, to (126.5, 21.5).
        go->transform().setPosition({12.5f + static_cast<float>(i % 20) * 6.0f, 12.5f + static_cast<float>(i / 20)});
        gr::LevelManager::RegisterRigidbody(go->AddComponent<gr::Rigidbody2D>());
    }
    // One whole frame runs first, so that start-up work stays out of the timing and the allocation
    // count.
    engine.tick();

    long allocated = 0;
    std::int64_t steps = 0;
    for (auto _ : state) {
        // The count is read right around the call, so only allocations made during AttractBodies
        // are added. The engine is not ticked in this loop.
        const long before = gr::bench::allocationCount();
        gr::LevelManager::AttractBodies();
        allocated += gr::bench::allocationCount() - before;
        ++steps;
    }
    state.counters["pulls/step"] = PLANETS * BODIES;
    state.counters["allocs/step"] = static_cast<double>(allocated) / static_cast<double>(steps);
    // Left filled, these lists would keep pointers into a destroyed engine, and the next call
    // would start with 60 planets instead of 30.
    gr::LevelManager::planets.clear();
    gr::LevelManager::rbsToAttract.clear();
}
BENCHMARK(GravityStep)->Unit(benchmark::kMicrosecond);

// GR_CONTENT wins whenever it is set. Otherwise the folder is found from the running program:
// build/bench/level leads to build/content. If the link cannot be read, the path is empty and the
// result is content under the working directory.
std::filesystem::path contentRoot() {
    if (const char* dir = std::getenv("GR_CONTENT")) return dir;
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "content";
}

// The shipped level with the most placements.
gr::Level* largestLevel(const gr::Content& content) {
    gr::Level* largest = nullptr;
    std::size_t most = 0;
    for (gr::Level* level : content.levels()) {
        std::size_t n = 0;
        // Pointers avoid copying the lists. They must all have one type, or the braced list does
        // not compile.
        for (const auto* list :
             {&level->planets, &level->coins, &level->jumpBoosts, &level->nitroBoosts, &level->rocketsBoosts,
              &level->shieldBoosts, &level->gasBoosts, &level->blackholes, &level->asteroids, &level->diamonds}) {
            n += list->size();
        }
        // On a tie the later level wins: sizes 12, 40, 40 give the third. A level with no
        // placements still counts, so the result is null only when there are no levels.
        if (n >= most) {
            most = n;
            largest = level;
        }
    }
    return largest;
}

void BuildLargestLevel(benchmark::State& state) {
    gr::ContentLoadResult loaded = gr::loadContentDirectory(contentRoot());
    if (!loaded.content) {
        state.SkipWithError(("content at " + contentRoot().string() + ": " + loaded.problems.text()).c_str());
        return;
    }
    const std::shared_ptr<const gr::Content> content = std::move(loaded.content);
    // Measured as a returning player sees it: no tutorial hint freezes the screen.
    gr::Tutorial::skipTutorial = true;
    gr::DataAndReferencesManager::loadAtStartup(content, std::make_shared<gr::MemorySaveStore>());
    auto sprites = gr::SpriteRegistry::load(contentRoot() / "art");
    gr::SpriteRegistry::setCurrent(sprites.get());
    gr::TemplateLibrary templates;
    gr::Level* level = largestLevel(*content);
    gr::LogCapture quiet;  // hazards this build may not have yet are reported and left out

    for (auto _ : state) {
        state.PauseTiming();
        // A new engine for each pass means that no build starts among the objects of the one
        // before.
        std::optional<gr::Engine> engine(std::in_place);
        gr::LevelScene::Register(*engine, templates);
        gr::LevelManager::level = level;
        state.ResumeTiming();
        gr::LevelScene::Build(templates);
        state.PauseTiming();
        // Without this reset the engine would be destroyed at the closing brace, after the clock
        // restarts, and its teardown would be timed.
        engine.reset();
        state.ResumeTiming();
    }
    state.SetLabel(level->name);
    state.counters["planets"] = static_cast<double>(level->planets.size());
    // Boosts are left out here, although they count when the largest level is chosen.
    state.counters["bodies"] = static_cast<double>(level->coins.size() + level->diamonds.size() +
                                                   level->asteroids.size() + level->blackholes.size());
    // The registry holds a bare pointer to sprites, so it is cleared before that local goes away.
    gr::SpriteRegistry::setCurrent(nullptr);
    gr::LevelManager::level = nullptr;
    gr::DataAndReferencesManager::unload();
}
BENCHMARK(BuildLargestLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
