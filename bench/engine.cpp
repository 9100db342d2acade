// The frame loop's cost: one frame with 10,000 active behaviours that have
// an empty Update, beside a plain vector making the same 10,000 virtual
// calls, and one frame with 1,000 running tweens. Prints the engine's
// overhead as a multiple of the plain loop (goal: at most 3x).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/tween/Tweens.h"

namespace {

constexpr int BEHAVIOURS = 10000;
constexpr int TWEENS = 1000;

class Idle : public gr::Behaviour {
public:
    void Update() override {}
};

// 10,000 active objects, each with one Idle behaviour, past their first frame.
struct Scene10k {
    Scene10k() {
        for (int i = 0; i < BEHAVIOURS; ++i) {
            behaviours.push_back(gr::GameObject::Create("Idle")->AddComponent<Idle>());
        }
        engine.tick();  // Start runs on the first frame; measure steady frames
    }
    gr::Engine engine;
    std::vector<gr::Behaviour*> behaviours;
};

// The same 10,000 virtual Update calls on the same objects, from a plain vector.
void BM_PlainVirtualLoop(benchmark::State& state) {
    Scene10k scene;
    std::vector<gr::Behaviour*>& items = scene.behaviours;
    benchmark::DoNotOptimize(items.data());
    for (auto _ : state) {
        for (gr::Behaviour* b : items) b->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * BEHAVIOURS);
}

void BM_EngineFrame(benchmark::State& state) {
    Scene10k scene;
    for (auto _ : state) scene.engine.tick();
    state.SetItemsProcessed(state.iterations() * BEHAVIOURS);
}

void BM_EngineFrameWithTweens(benchmark::State& state) {
    gr::Engine engine;
    for (int i = 0; i < TWEENS; ++i) {
        gr::Transform& t = gr::GameObject::Create("Tweened")->transform();
        gr::Tweens::Move(t, {10, 10, 0}, 2.0f)->SetEase(gr::Ease::InOutSine)->SetLoops(-1, gr::LoopType::Yoyo);
    }
    engine.tick();
    for (auto _ : state) engine.tick();
    state.SetItemsProcessed(state.iterations() * TWEENS);
}

BENCHMARK(BM_PlainVirtualLoop);
BENCHMARK(BM_EngineFrame);
BENCHMARK(BM_EngineFrameWithTweens);

// Keeps each benchmark's time per iteration to print the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) nanos[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }
    std::map<std::string, double> nanos;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto plain = reporter.nanos.find("BM_PlainVirtualLoop");
    const auto frame = reporter.nanos.find("BM_EngineFrame");
    const auto tweens = reporter.nanos.find("BM_EngineFrameWithTweens");
    if (plain != reporter.nanos.end() && frame != reporter.nanos.end() && plain->second > 0) {
        std::printf(
            "\n%d empty Update hooks: plain loop %.1f us, engine frame %.1f us: %.2fx the plain loop (goal <= 3x)\n",
            BEHAVIOURS, plain->second / 1000.0, frame->second / 1000.0, frame->second / plain->second);
    }
    if (tweens != reporter.nanos.end()) {
        std::printf("%d running tweens: %.1f us per frame (%.0f ns per tween)\n", TWEENS, tweens->second / 1000.0,
                    tweens->second / TWEENS);
    }
    benchmark::Shutdown();
    return 0;
}
