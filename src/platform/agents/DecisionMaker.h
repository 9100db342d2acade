#pragma once
// The seam between an agent and whatever picks its actions: a trained
// policy network or a hand-written controller. Both see the same
// observation vector and answer with one discrete action per branch.
#include <span>

namespace gr {

// Something that turns one observation vector into one action per branch.
class IDecisionMaker {
public:
    virtual ~IDecisionMaker() = default;
    // Observation count and the size of each action branch it expects.
    virtual int observationCount() const = 0;
    virtual std::span<const int> actionBranches() const = 0;
    // Writes one action per branch into `actions`; never allocates.
    virtual void decide(std::span<const float> observations, std::span<int> actions) = 0;
};

}  // namespace gr
