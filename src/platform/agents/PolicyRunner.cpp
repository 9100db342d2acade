/*
 * Turns one observation vector into one action index per branch by a forward pass through dense
 * layers. The constructor checks that the layers chain together and makes one buffer per layer
 * boundary, and decide() relies on both. The normalised input goes into the first buffer, each
 * layer fills the next, and the last holds the logits that the action choice and logits() read.
 * Each decision overwrites these buffers, so two threads must not call decide() on one runner at
 * once.
 */
#include "platform/agents/PolicyRunner.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/Errors.h"

namespace gr {

// The state only moves by a fixed step, wrapping modulo 2^64, and the mixing below works on a
// copy. That is why restoring the state alone resumes the sequence. Changing a constant or a shift
// changes the actions every seed gives.
std::uint64_t PolicyRng::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float PolicyRng::uniform() {
    // The top 24 bits: every value is exact in a float and below 1.
    return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f);
}

PolicyRunner::PolicyRunner(std::shared_ptr<const Policy> policy) : policy_(std::move(policy)) {
    if (!policy_) throw ArgumentNullError("a policy runner needs a policy", "policy");
    const PolicyNetwork& network = policy_->policy;
    // decide() cuts the output into branches without checking again, so both ends must fit here.
    // An empty network is refused as well, because decide() computes layers.size() - 1.
    if (network.layers.empty() || network.inputCount() != policy_->observationCount ||
        network.outputCount() != policy_->logitCount()) {
        throw ArgumentError("the policy network takes " + std::to_string(network.inputCount()) + " inputs and gives " +
                                std::to_string(network.outputCount()) + " logits, but the policy has " +
                                std::to_string(policy_->observationCount) + " observations and " +
                                std::to_string(policy_->logitCount()) + " action values",
                            "policy");
    }
    for (std::size_t i = 1; i < network.layers.size(); ++i) {
        if (network.layers[i].weights.cols() != network.layers[i - 1].weights.rows()) {
            throw ArgumentError("policy layer " + std::to_string(i) + " does not take the previous layer's outputs",
                                "policy");
        }
    }
    activations_.reserve(network.layers.size() + 1);
    // Layer widths of 9, 32 and 5 give three buffers of those lengths.
    activations_.emplace_back(Eigen::VectorXf::Zero(policy_->observationCount));
    for (const auto& layer : network.layers) activations_.emplace_back(Eigen::VectorXf::Zero(layer.weights.rows()));
}

void PolicyRunner::decide(std::span<const float> observations, std::span<int> actions) {
    const Policy& policy = *policy_;
    if (observations.size() != static_cast<std::size_t>(policy.observationCount) ||
        actions.size() != policy.actionBranches.size()) {
        throw ArgumentError("a decision takes " + std::to_string(policy.observationCount) + " observations and " +
                                std::to_string(policy.actionBranches.size()) + " action slots, got " +
                                std::to_string(observations.size()) + " and " + std::to_string(actions.size()),
                            "observations");
    }
    const ObservationNormalisation& norm = policy.normalisation;
    Eigen::VectorXf& input = activations_.front();
    for (std::size_t i = 0; i < observations.size(); ++i) {
        float x = observations[i];
        if (norm.kind == ObservationNormalisation::Kind::MeanStd) {
            x = (x - norm.mean[i]) / norm.std[i];
        } else if (norm.kind == ObservationNormalisation::Kind::Scale) {
            x *= norm.scale[i];
        }
        // The limit applies to the normalised value: with mean 10, std 2 and clip 5, an
        // observation of 30 becomes 10 and then 5.
        if (norm.clip > 0) x = std::clamp(x, -norm.clip, norm.clip);
        input[static_cast<Eigen::Index>(i)] = x;
    }

    const PolicyNetwork& network = policy.policy;
    const std::size_t last = network.layers.size() - 1;
    for (std::size_t i = 0; i <= last; ++i) {
        Eigen::VectorXf& out = activations_[i + 1];
        // noalias() lets Eigen write the product without a temporary, which is valid because a
        // layer's input and output are different buffers.
        out.noalias() = network.layers[i].weights * activations_[i];
        out += network.layers[i].bias;
        if (i == last) break;
        switch (network.activation) {
            case PolicyActivation::Tanh:
                out = out.array().tanh();
                break;
            case PolicyActivation::Relu:
                out = out.cwiseMax(0.0f);
                break;
            case PolicyActivation::Linear:
                break;
        }
    }

    const Eigen::VectorXf& logits = activations_.back();
    Eigen::Index offset = 0;
    for (std::size_t branch = 0; branch < policy.actionBranches.size(); ++branch) {
        const int size = policy.actionBranches[branch];
        // For branches {3, 2} the segments are logits 0 to 2 and then 3 to 4. The strict
        // comparison below keeps the lowest index on a tie.
        const auto values = logits.segment(offset, size);
        int best = 0;
        for (int k = 1; k < size; ++k) {
            if (values[k] > values[best]) best = k;
        }
        if (rng_ != nullptr) {
            // Softmax relative to the largest logit, so no exponent overflows.
            float total = 0;
            for (int k = 0; k < size; ++k) total += std::exp(values[k] - values[best]);
            float draw = rng_->uniform() * total;
            // Two equal logits weigh 1 each, so a uniform value of 0.75 gives a draw of 1.5, which
            // drops to 0.5 and then -0.5 and picks index 1. The last index is the fallback when
            // rounding leaves the draw at zero or above.
            int chosen = size - 1;
            for (int k = 0; k < size; ++k) {
                draw -= std::exp(values[k] - values[best]);
                if (draw < 0) {
                    chosen = k;
                    break;
                }
            }
            best = chosen;
        }
        actions[branch] = best;
        offset += size;
    }
}

// The span views the runner's own buffer, so the next decide() changes what it shows. Before the
// first decision it is all zeros.
std::span<const float> PolicyRunner::logits() const {
    const Eigen::VectorXf& out = activations_.back();
    return {out.data(), static_cast<std::size_t>(out.size())};
}

}  // namespace gr
