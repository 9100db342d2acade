// Throughput of the training arena: agent decisions per second that the
// trainer's workers deliver, each a headless arena with three enemy ships
// flying a sampled 7-64-64-5 policy, for one worker and for all of them
// (default: one per core; `bench_arena W` for W). The learner's own time is
// left out: only the collection of decisions is timed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/agents/Policy.h"
#include "platform/agents/PolicyRunner.h"
#include "trainer/TrainRun.h"
#include "trainer/Workers.h"

namespace {

std::string samplePolicy() {
    gr::PolicyRng rng(3);
    gr::Policy policy;
    policy.observationCount = 7;
    policy.actionBranches = {3, 2};
    const int sizes[] = {7, 64, 64, 5};
    for (int i = 0; i < 3; ++i) {
        gr::PolicyLayer layer;
        layer.weights.resize(sizes[i + 1], sizes[i]);
        layer.bias.setZero(sizes[i + 1]);
        for (Eigen::Index k = 0; k < layer.weights.size(); ++k) layer.weights.data()[k] = (rng.uniform() - 0.5f) * 0.5f;
        policy.policy.layers.push_back(std::move(layer));
    }
    return gr::writePolicyJson(policy);
}

// Decisions per second of `workers` arenas over `rounds` requests.
double measure(int workers, int rounds, const std::string& policy) {
    gr::train::EnvironmentOptions environment;
    environment.name = "arena";
    environment.content = std::string(GR_BUILD_DIR) + "/content";
    gr::train::WorkerPool pool(std::string(GR_BUILD_DIR) + "/gr-train", gr::train::workerArguments(environment, 1),
                               workers, nullptr);
    std::vector<gr::train::CollectRequest> requests(static_cast<std::size_t>(workers));
    for (int w = 0; w < workers; ++w)
        requests[static_cast<std::size_t>(w)] = {256, static_cast<std::uint64_t>(w + 1), false, policy};
    pool.collect(requests);  // warm: the arenas are built and flying
    std::int64_t decisions = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r) {
        for (const auto& c : pool.collect(requests)) decisions += c.decisions;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return static_cast<double>(decisions) / seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const int all = argc > 1 ? std::atoi(argv[1]) : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const std::string policy = samplePolicy();
    const double one = measure(1, 300, policy);
    std::printf("arena: 1 worker: %.0f decisions/s\n", one);
    const double many = measure(all, 300, policy);
    std::printf("arena: %d workers: %.0f decisions/s in all, %.0f per worker (goal: 100000 in all)\n", all, many,
                many / all);
    return 0;
}
