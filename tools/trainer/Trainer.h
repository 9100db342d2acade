#pragma once
// The learner: each iteration sends the current policy to every environment,
// gathers the decisions they made with it, estimates advantages and updates
// the policy and value networks with PPO. Its whole state (both networks,
// both optimisers, the observation statistics, the shuffling generator, the
// recent episodes) goes into a checkpoint that restore() continues from.
#include <cstdint>
#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/agents/Policy.h"
#include "platform/agents/PolicyRunner.h"
#include "trainer/Mlp.h"
#include "trainer/Ppo.h"
#include "trainer/Workers.h"

namespace gr::train {

struct TrainerSettings {
    std::uint64_t seed = 1;
    // Decisions per agent per environment in one iteration.
    int horizon = 128;
    std::vector<int> hidden = {64, 64};
    PpoSettings ppo;
    // Bound of the normalised observations.
    float observationClip = 5;
};

struct IterationStats {
    int iteration = 0;
    std::int64_t steps = 0;
    int episodes = 0;
    // Over the last 100 finished episodes (NaN before the first).
    double meanReward = 0;
    double meanLength = 0;
    // Per agent and minute of game time in this iteration.
    double diamondsPerMinute = 0;
    double collisionsPerMinute = 0;
    double policyLoss = 0;
    double valueLoss = 0;
    double entropy = 0;
    double approximateKl = 0;
    double clipFraction = 0;
    double collectSeconds = 0;
    double learnSeconds = 0;
};

class Trainer {
public:
    Trainer(RolloutSource& source, TrainerSettings settings);

    IterationStats iterate();

    int iteration() const { return iteration_; }
    std::int64_t steps() const { return steps_; }
    const TrainerSettings& settings() const { return settings_; }
    // The current policy as the game reads it, value network and notes included.
    Policy policy(const nlohmann::ordered_json& notes = nlohmann::ordered_json::object()) const;

    nlohmann::json checkpoint() const;
    // Continues from a checkpoint of a trainer on the same environment; throws
    // std::runtime_error naming the member at fault.
    void restore(const nlohmann::json& checkpoint);

private:
    std::vector<CollectRequest> requests() const;

    RolloutSource& source_;
    TrainerSettings settings_;
    EnvironmentSpec spec_;
    Mlp policy_;
    Mlp value_;
    Adam policyOptimiser_;
    Adam valueOptimiser_;
    RunningStats stats_;
    PolicyRng shuffle_;
    int iteration_ = 0;
    std::int64_t steps_ = 0;
    std::deque<EpisodeSummary> recent_;
};

}  // namespace gr::train
