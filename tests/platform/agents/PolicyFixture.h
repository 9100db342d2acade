/*
 * Makes seeded policies and works out, in plain loops, what a runner should answer for them.
 * randomPolicy() derives the layer widths from the observations, hidden layers and branches and
 * lets randomNetwork() fill them. referenceForward() then turns observations into logits, and
 * referenceGreedy() turns those into one action per branch. The two reference functions use none
 * of the runner's code, so an error there cannot hide in both results.
 */
#pragma once
// Small policies for tests: a network of given widths with seeded random
// weights, and the plain loop-by-loop forward pass the runner must agree with.
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/agents/Policy.h"
#include "platform/agents/PolicyRunner.h"

namespace gr::test {

// Each neighbouring pair of widths makes one layer with a row per output: {2, 3, 5} gives weights
// of 3 by 2 and 5 by 3. The numbers are drawn row by row, each row's bias after its weights, so
// another order would change every seeded network.
inline PolicyNetwork randomNetwork(const std::vector<int>& sizes, PolicyActivation activation, PolicyRng& rng) {
    PolicyNetwork network;
    network.activation = activation;
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i) {
        PolicyLayer layer;
        layer.weights.resize(sizes[i + 1], sizes[i]);
        layer.bias.resize(sizes[i + 1]);
        for (Eigen::Index r = 0; r < layer.weights.rows(); ++r) {
            for (Eigen::Index c = 0; c < layer.weights.cols(); ++c) layer.weights(r, c) = rng.uniform() * 2 - 1;
            layer.bias[r] = rng.uniform() - 0.5f;
        }
        network.layers.push_back(std::move(layer));
    }
    return network;
}

// A policy with `hidden` layer widths between the observations and the logits.
inline Policy randomPolicy(int observations, std::vector<int> branches, const std::vector<int>& hidden,
                           PolicyActivation activation, std::uint64_t seed) {
    PolicyRng rng(seed);
    Policy policy;
    policy.observationCount = observations;
    policy.actionBranches = std::move(branches);
    std::vector<int> sizes{observations};
    sizes.insert(sizes.end(), hidden.begin(), hidden.end());
    // The last width is one logit for each action of each branch: branches {3, 2} need 5.
    sizes.push_back(policy.logitCount());
    policy.policy = randomNetwork(sizes, activation, rng);
    return policy;
}

// The network's outputs computed one multiply-add at a time.
inline std::vector<float> referenceForward(const Policy& policy, const std::vector<float>& observations) {
    const auto& norm = policy.normalisation;
    std::vector<float> x = observations;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (norm.kind == ObservationNormalisation::Kind::MeanStd) x[i] = (x[i] - norm.mean[i]) / norm.std[i];
        if (norm.kind == ObservationNormalisation::Kind::Scale) x[i] = x[i] * norm.scale[i];
        // Clipping comes after normalisation and therefore bounds the normalised value; a clip of
        // 0 means no bound.
        if (norm.clip > 0) x[i] = std::fmax(-norm.clip, std::fmin(norm.clip, x[i]));
    }
    const auto& layers = policy.policy.layers;
    for (std::size_t l = 0; l < layers.size(); ++l) {
        std::vector<float> y(static_cast<std::size_t>(layers[l].weights.rows()));
        for (std::size_t r = 0; r < y.size(); ++r) {
            // Sums in double and rounds once per output, which keeps the reference's own rounding
            // error small.
            double sum = layers[l].bias[static_cast<Eigen::Index>(r)];
            for (std::size_t c = 0; c < x.size(); ++c) {
                sum +=
                    static_cast<double>(layers[l].weights(static_cast<Eigen::Index>(r), static_cast<Eigen::Index>(c))) *
                    x[c];
            }
            float v = static_cast<float>(sum);
            // The activation is left out on the last layer, whose outputs are the raw logits.
            if (l + 1 < layers.size()) {
                if (policy.policy.activation == PolicyActivation::Tanh) v = std::tanh(v);
                if (policy.policy.activation == PolicyActivation::Relu) v = v > 0 ? v : 0;
            }
            y[r] = v;
        }
        x = std::move(y);
    }
    return x;
}

// The highest logit of each branch, the first on a tie.
inline std::vector<int> referenceGreedy(const Policy& policy, const std::vector<float>& logits) {
    std::vector<int> actions;
    // Start of the current branch in the flat logit list: for {3, 2} the branches begin at 0 and
    // 3.
    std::size_t offset = 0;
    for (int size : policy.actionBranches) {
        int best = 0;
        for (int k = 1; k < size; ++k) {
            if (logits[offset + k] > logits[offset + best]) best = k;
        }
        actions.push_back(best);
        offset += static_cast<std::size_t>(size);
    }
    return actions;
}

}  // namespace gr::test
