// One frame of the level's camera set-up: a director over four virtual
// cameras, one of them framing a target group of 24 moving members (planets,
// portal, vehicle), beside the same frame without any camera. The
// `allocs/frame` counter counts heap allocations per frame in steady state,
// with a camera held and with blends running back to back.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/camera/CameraDirector.h"
#include "platform/camera/CameraTargetGroup.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/Engine.h"
#include "support/AllocationCounter.h"


namespace {

constexpr int MEMBERS = 24;

struct Level {
    gr::Engine engine;
    gr::CameraDirector* director = nullptr;
    std::vector<gr::VirtualCamera*> cameras;
    std::vector<gr::Transform*> members;
    float orthographicSize = 0.0f;
    int frame = 0;

    explicit Level(bool withCameras) {
        for (int i = 0; i < MEMBERS; ++i) {
            gr::GameObject* go = gr::GameObject::Create("Member");
            go->transform().setPosition(
                gr::Vector3(static_cast<float>(i * 7 % 50), static_cast<float>(i * 13 % 40), 0));
            members.push_back(&go->transform());
        }
        if (!withCameras) return;
        gr::GameObject* output = gr::GameObject::Create("Output");
        director = output->AddComponent<gr::CameraDirector>();
        director->orthographicSizeSink = [this](float s) { orthographicSize = s; };
        auto* group = gr::GameObject::Create("Group")->AddComponent<gr::CameraTargetGroup>();
        group->targets.reserve(MEMBERS);
        for (gr::Transform* m : members) group->AddMember(m, 1.0f, 1.0f);
        for (int i = 0; i < 4; ++i) {
            auto* camera = gr::GameObject::Create("Shot")->AddComponent<gr::VirtualCamera>();
            camera->Follow = i == 3 ? &group->transform() : members.back();
            camera->deadZone = {0.1f, 0.1f};
            cameras.push_back(camera);
        }
        for (int i = 0; i < 10; ++i) step();
    }
    void step() {
        ++frame;
        for (int i = 0; i < MEMBERS; ++i)
            members[static_cast<std::size_t>(i)]->Translate({0.01f * static_cast<float>(i % 3), 0.02f, 0});
        engine.tick();
    }
    // Enables one camera and disables the others, as the game's switches do.
    void show(std::size_t index) {
        for (std::size_t i = 0; i < cameras.size(); ++i) cameras[i]->setEnabled(i == index);
    }
};

void measure(benchmark::State& state, Level& level, int switchEvery) {
    const long before = gr::bench::allocationCount();
    for (auto _ : state) {
        if (switchEvery > 0 && level.frame % switchEvery == 0)
            level.show(static_cast<std::size_t>(level.frame / switchEvery) % 4);
        level.step();
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(gr::bench::allocationCount() - before) / static_cast<double>(state.iterations()));
}

void BM_FrameWithoutCameras(benchmark::State& state) {
    Level level(false);
    measure(state, level, 0);
}

void BM_FrameHoldingTheGroupCamera(benchmark::State& state) {
    Level level(true);
    level.show(3);
    for (int i = 0; i < 10; ++i) level.step();
    measure(state, level, 0);
    benchmark::DoNotOptimize(level.orthographicSize);
}

void BM_FrameWithBlendsBackToBack(benchmark::State& state) {
    Level level(true);
    level.director->defaultBlend = gr::CameraBlend(gr::BlendStyle::EaseInOut, 0.5f);
    measure(state, level, 30);  // a half-second blend starts every half second
    benchmark::DoNotOptimize(level.orthographicSize);
}

}  // namespace

BENCHMARK(BM_FrameWithoutCameras);
BENCHMARK(BM_FrameHoldingTheGroupCamera);
BENCHMARK(BM_FrameWithBlendsBackToBack);
BENCHMARK_MAIN();
