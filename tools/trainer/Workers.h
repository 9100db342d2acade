#pragma once
// Worker processes. Each runs one training environment (the game's level
// state is class-wide, so one arena per process) and answers the learner's
// collect requests over a pair of pipes; the learner's WorkerPool starts
// them, sends every one its request, then reads the answers in worker order,
// so a run depends only on the seed and the worker count.
#include <sys/types.h>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "trainer/Environment.h"
#include "trainer/Protocol.h"

namespace gr::train {

// The policy text of a request that asks for each agent's built-in
// controller (the enemies' steering controller) or for uniformly random actions.
constexpr const char* FALLBACK_POLICY = "@fallback";
constexpr const char* RANDOM_POLICY = "@random";

// Where the learner's decisions come from: several environments, each
// answering one request per iteration.
class RolloutSource {
public:
    virtual ~RolloutSource() = default;
    virtual int size() const = 0;
    virtual const EnvironmentSpec& spec() const = 0;
    // One answer per request, in order.
    virtual std::vector<Collected> collect(const std::vector<CollectRequest>& requests) = 0;
};

// Runs one request on an environment: the policy it names (sampled or
// greedy), the built-in controller or random actions.
Collected serveRequest(TrainingEnvironment& environment, const CollectRequest& request);

// Environments in this process, one after another (tests, quick checks).
class LocalEnvironments final : public RolloutSource {
public:
    explicit LocalEnvironments(std::vector<std::unique_ptr<TrainingEnvironment>> environments);
    int size() const override { return static_cast<int>(environments_.size()); }
    const EnvironmentSpec& spec() const override { return spec_; }
    std::vector<Collected> collect(const std::vector<CollectRequest>& requests) override;

private:
    std::vector<std::unique_ptr<TrainingEnvironment>> environments_;
    EnvironmentSpec spec_;
};

// The worker side: says hello, then answers requests until Quit or the pipe
// closes. Returns the process's exit code.
int runWorker(TrainingEnvironment& environment, int in, int out);
// Tells the learner why this worker stops (when it still listens).
void reportFailure(int out, const std::string& text) noexcept;

class WorkerPool final : public RolloutSource {
public:
    // Starts `count` copies of `program` with `arguments` plus
    // "--in-fd N --out-fd M --index I"; each must run runWorker.
    WorkerPool(const std::string& program, const std::vector<std::string>& arguments, int count,
               const std::atomic<bool>* stop);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int size() const override { return static_cast<int>(workers_.size()); }
    const EnvironmentSpec& spec() const override { return spec_; }
    // Sends each worker its request, then gathers the answers in worker order.
    std::vector<Collected> collect(const std::vector<CollectRequest>& requests) override;
    // The two halves of collect(), so several pools can work at once.
    void send(const std::vector<CollectRequest>& requests);
    std::vector<Collected> receive();
    // Asks every worker to quit and waits for them.
    void shutdown();

private:
    struct Worker {
        pid_t pid = -1;
        int toWorker = -1;
        int fromWorker = -1;
        std::string name;
    };
    std::vector<Worker> workers_;
    EnvironmentSpec spec_;
    const std::atomic<bool>* stop_;
};

// A decision maker that picks every branch's action uniformly at random.
class RandomDecisions final : public IDecisionMaker {
public:
    RandomDecisions(EnvironmentSpec spec, std::uint64_t seed) : spec_(std::move(spec)), state_(seed) {}
    int observationCount() const override { return spec_.observations; }
    std::span<const int> actionBranches() const override { return spec_.branches; }
    void decide(std::span<const float> observations, std::span<int> actions) override;

private:
    EnvironmentSpec spec_;
    std::uint64_t state_;
};

}  // namespace gr::train
