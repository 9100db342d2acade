#pragma once
// Proximal policy optimisation over discrete action branches: the clipped
// surrogate objective with an entropy bonus for the policy network, a squared
// error for the value network, generalised advantage estimation, and the
// running observation statistics the policy file's normalisation comes from.
#include <cstdint>
#include <span>
#include <vector>

#include "trainer/Mlp.h"

namespace gr::train {

struct PpoSettings {
    double clip = 0.2;
    double entropyCoefficient = 0.01;
    double valueCoefficient = 0.5;
    double gamma = 0.99;
    double lambda = 0.95;
    int epochs = 4;
    int minibatch = 1024;
    double learningRate = 3e-4;
    double maxGradientNorm = 0.5;
};

// One batch of decisions: normalised observations (one column each), the
// actions taken (branch after branch per decision), the log-probability of
// those actions under the policy that took them, advantages and returns.
struct PpoBatch {
    Matrix observations;
    std::vector<int> actions;
    Vector oldLogProbability;
    Vector advantages;
    Vector returns;
    Eigen::Index size() const { return observations.cols(); }
};

struct PpoLoss {
    // The clipped surrogate, negated so that lower is better.
    double policy = 0;
    // Mean squared error of the value estimates.
    double value = 0;
    // Mean entropy of the action distribution, summed over branches.
    double entropy = 0;
    // policy - entropyCoefficient * entropy + valueCoefficient * value
    double total = 0;
    double approximateKl = 0;
    double clipFraction = 0;
};

// The loss of the batch under the two networks. With gradient vectors given,
// also the gradient of `total` with respect to each network's parameters.
PpoLoss ppoLoss(Mlp& policy, Mlp& value, std::span<const int> branches, const PpoBatch& batch,
                const PpoSettings& settings, Vector* policyGradient = nullptr, Vector* valueGradient = nullptr);

// Log-probability of each decision's actions (summed over branches) under the
// logits (one column per decision).
Vector logProbabilities(const Matrix& logits, std::span<const int> branches, std::span<const int> actions);

// Generalised advantage estimates of one agent's run of decisions: `values`
// has one more entry than `rewards` (the estimate after the last decision);
// `ends` marks decisions after which the episode ended (no bootstrap past them).
void generalisedAdvantages(std::span<const float> rewards, std::span<const std::uint8_t> ends,
                           std::span<const double> values, double gamma, double lambda, std::span<double> advantages,
                           std::span<double> returns);

// Mean and variance of every observation over all it has seen (Chan's merge
// of batch moments, so the order of batches does not matter numerically much).
struct RunningStats {
    Vector mean;
    Vector variance;
    double count = 0;

    void reset(int width);
    // `samples` holds one observation per column.
    void add(const Matrix& samples);
    // The standard deviation the policy file stores: never 0.
    Vector deviation() const;
};

}  // namespace gr::train
