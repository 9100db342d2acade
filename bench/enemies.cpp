// Enemy ships: one decision of a ship's agent (its observations with five
// obstacle rays, the shipped policy network or the steering controller, the
// action) in a small scene, and
// a whole headless minute of level 12 with its three ships through the
// game's own start-up and frame loop, the vehicle parked at the start
// (ships fly, attack it and fire). Content comes from build/content, or from
// the folder in GR_CONTENT.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "content/Content.h"
#include "content/ContentLoader.h"
#include "enemies/EnemyAgent.h"
#include "enemies/EnemyBrains.h"
#include "enemies/EnemyTemplates.h"
#include "enemies/SpaceShip.h"
#include "level/Layers.h"
#include "platform/agents/PolicyRunner.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/AllocationCounter.h"
#include "support/TempDirectory.h"
#include "support/TimedRuns.h"

namespace {

namespace fs = std::filesystem;

constexpr int LEVEL = 12;
constexpr double PLAY_SECONDS = 60.0;

fs::path contentRoot() {
    if (const char* dir = std::getenv("GR_CONTENT")) return dir;
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "content";
}

// The shipped enemy policy as a decision maker; null when the content has none.
std::shared_ptr<gr::IDecisionMaker> shippedPolicy() {
    const gr::ContentLoadResult loaded = gr::loadContentDirectory(contentRoot());
    if (!loaded.content) return nullptr;
    const auto policy = loaded.content->policy("enemy-ship");
    return policy ? std::make_shared<gr::PolicyRunner>(policy) : nullptr;
}

// One agent decision: rays against a few planets, the decision maker (the
// shipped policy with argument 1, the steering controller with 0), the action.
void AgentDecision(benchmark::State& state) {
    gr::Engine engine;
    gr::Physics2D::setGravity({0, 0});
    for (int i = 0; i < 6; ++i) {
        gr::GameObject& planet = *gr::GameObject::Create("Planet");
        planet.setLayer(gr::Layers::PLANET);
        planet.transform().setPosition(
            {static_cast<float>(i % 3) * 9.0f - 9.0f, static_cast<float>(i / 3) * 9.0f + 4.0f});
        planet.AddComponent<gr::CircleCollider2D>()->setRadius(3.0f);
    }
    gr::GameObject& go = *gr::GameObject::Create("Ship");
    go.setLayer(gr::Layers::ENEMY);
    go.AddComponent<gr::Rigidbody2D>()->setGravityScale(0.0f);
    go.AddComponent<gr::CircleCollider2D>()->setRadius(0.6f);
    auto* agent = go.AddComponent<gr::EnemyAgent>();
    agent->RaycastDistance = 7.0f;
    agent->Mask = gr::ExtensionMethods::ToLayerMask(gr::Layers::PLANET);
    for (float degrees : gr::EnemyTemplates::SENSOR_DEGREES) {
        gr::GameObject& ray = go.CreateChild("Sensor");
        ray.transform().setLocalEulerZ(degrees);
        agent->Sensors.push_back({&ray.transform(), 0.5f});
    }
    agent->observationSize = gr::EnemyAgent::DIAMOND_OBSERVATIONS + static_cast<int>(agent->Sensors.size());
    if (state.range(0) == 1) {
        std::shared_ptr<gr::IDecisionMaker> policy = shippedPolicy();
        if (!policy) {
            state.SkipWithError("no policies/enemy-ship.json in the content");
            return;
        }
        agent->setDecisionMaker(std::move(policy));
    } else {
        agent->setDecisionMaker(gr::EnemyBrains::Create(*agent));  // no policy source here: the controller
    }
    engine.tick(gr::Time::fixedDeltaTime());
    agent->RequestDecision();  // buffers made once

    const long before = gr::bench::allocationCount();
    for (auto _ : state) {
        agent->RequestDecision();
        benchmark::DoNotOptimize(agent->steering);
    }
    state.counters["allocs_per_decision"] =
        static_cast<double>(gr::bench::allocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(AgentDecision)->ArgName("policy")->Arg(0)->Arg(1);

// Level 12 for a minute of play: the preview is skipped, the vehicle stays
// parked, and the ships do what they do.
void LevelTwelveWithShips(benchmark::State& state) {
    const gr::bench::TempDirectory temp("gr-bench-enemies");
    const fs::path& work = temp.path();
    gr::Options options;
    options.headless = true;
    options.level = LEVEL;
    options.seconds = PLAY_SECONDS;
    options.report = (work / "report.json").string();
    options.contentDir = contentRoot().string();

    const double perRun = gr::bench::timeRuns(state, options, work);
    if (perRun <= 0) return;
    state.counters["x_realtime"] = PLAY_SECONDS / perRun;
    std::cout << "enemies: level " << LEVEL << ", " << PLAY_SECONDS << " s headless in " << perRun
              << " s: " << PLAY_SECONDS / perRun << " times real time\n";
}
BENCHMARK(LevelTwelveWithShips)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
