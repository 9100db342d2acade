// One enemy-ship decision through a policy network: the observation vector of
// the ship's size (closest-diamond distance, heading cosine and five sensor
// rays) is normalised, run through the layers and turned into one action per
// branch, greedily (play) and sampled (training). Networks of 32, 64 and 128
// units in two hidden layers. `mallocs/decision` counts every heap
// allocation, Eigen's included, in steady state: it should read 0.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/agents/Policy.h"
#include "platform/agents/PolicyRunner.h"

// Eigen allocates with malloc, not operator new, so the count sits under malloc.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void __libc_free(void* p);
}

namespace {
std::atomic<long> mallocs{0};
}

extern "C" {
void* malloc(std::size_t size) {
    mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
    mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
void free(void* p) { __libc_free(p); }
}

namespace {

constexpr int OBSERVATIONS = 7;

std::shared_ptr<const gr::Policy> shipPolicy(int width) {
    gr::PolicyRng rng(1);
    gr::Policy policy;
    policy.observationCount = OBSERVATIONS;
    policy.actionBranches = {3, 2};
    policy.normalisation.kind = gr::ObservationNormalisation::Kind::MeanStd;
    policy.normalisation.mean.assign(OBSERVATIONS, 0.5f);
    policy.normalisation.std.assign(OBSERVATIONS, 2.0f);
    policy.normalisation.clip = 5;
    const int sizes[] = {OBSERVATIONS, width, width, policy.logitCount()};
    for (int i = 0; i < 3; ++i) {
        gr::PolicyLayer layer;
        layer.weights.resize(sizes[i + 1], sizes[i]);
        layer.bias.resize(sizes[i + 1]);
        for (Eigen::Index r = 0; r < layer.weights.rows(); ++r) {
            for (Eigen::Index c = 0; c < layer.weights.cols(); ++c) layer.weights(r, c) = rng.uniform() - 0.5f;
            layer.bias[r] = rng.uniform() - 0.5f;
        }
        policy.policy.layers.push_back(std::move(layer));
    }
    return std::make_shared<const gr::Policy>(std::move(policy));
}

void decide(benchmark::State& state, bool sampled) {
    gr::PolicyRunner runner(shipPolicy(static_cast<int>(state.range(0))));
    gr::PolicyRng rng(7);
    if (sampled) runner.sampleWith(&rng);
    std::vector<float> observations(OBSERVATIONS);
    int actions[2] = {0, 0};
    float t = 0;
    runner.decide(observations, actions);  // steady state from here on
    const long before = mallocs.load();
    for (auto _ : state) {
        // A ship in flight: the observations change every decision.
        t += 0.01f;
        observations[0] = 10.0f + t;
        observations[1] = 0.5f;
        for (int i = 2; i < OBSERVATIONS; ++i) observations[i] = 0.2f * static_cast<float>(i) + 0.001f * t;
        runner.decide(observations, actions);
        benchmark::DoNotOptimize(actions);
    }
    state.counters["mallocs/decision"] =
        benchmark::Counter(static_cast<double>(mallocs.load() - before) / static_cast<double>(state.iterations()));
    state.counters["decisions/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PolicyDecisionGreedy(benchmark::State& state) { decide(state, false); }
void BM_PolicyDecisionSampled(benchmark::State& state) { decide(state, true); }

BENCHMARK(BM_PolicyDecisionGreedy)->Arg(32)->Arg(64)->Arg(128);
BENCHMARK(BM_PolicyDecisionSampled)->Arg(32)->Arg(64)->Arg(128);

}  // namespace

BENCHMARK_MAIN();
