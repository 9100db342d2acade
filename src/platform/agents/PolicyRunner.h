#pragma once
// Runs a loaded policy network for an agent: normalises the observations,
// runs the layers with Eigen and picks one action per branch, greedily (the
// highest logit, what the game plays) or sampled from each branch's softmax
// with a seeded generator (what training and evaluation ask for). Every
// buffer is made when the runner is, so a decision never allocates.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/agents/DecisionMaker.h"
#include "platform/agents/Policy.h"

namespace gr {

// The seeded generator behind sampled actions (SplitMix64): the same seed gives
// the same actions on every build, and its whole state is one number that a
// training checkpoint can keep.
class PolicyRng {
public:
    explicit PolicyRng(std::uint64_t seed = 0) : state_(seed) {}
    std::uint64_t next();
    // Uniform in [0, 1).
    float uniform();
    std::uint64_t state() const { return state_; }
    void setState(std::uint64_t state) { state_ = state; }

private:
    std::uint64_t state_;
};

class PolicyRunner final : public IDecisionMaker {
public:
    // Throws ArgumentError when the network does not fit the policy's
    // observation count and branches (a loaded file always fits).
    explicit PolicyRunner(std::shared_ptr<const Policy> policy);

    int observationCount() const override { return policy_->observationCount; }
    std::span<const int> actionBranches() const override { return policy_->actionBranches; }
    // `observations` holds observationCount() values, `actions` one slot per
    // branch (ArgumentError otherwise). Never allocates.
    void decide(std::span<const float> observations, std::span<int> actions) override;

    // From now on draw each action from its branch's softmax with `rng`
    // (kept by the caller, must outlive its use); null goes back to greedy.
    void sampleWith(PolicyRng* rng) { rng_ = rng; }
    bool sampling() const { return rng_ != nullptr; }

    // The logits of the last decision, branch after branch.
    std::span<const float> logits() const;
    const Policy& policy() const { return *policy_; }

private:
    std::shared_ptr<const Policy> policy_;
    // [0] the normalised observations, [i + 1] the output of layer i.
    std::vector<Eigen::VectorXf> activations_;
    PolicyRng* rng_ = nullptr;
};

}  // namespace gr
