#pragma once
// A learning agent: a behaviour that, every `decisionPeriod` fixed steps,
// fills an observation vector, has a decision maker (a policy or a
// hand-written controller) or its own heuristic pick one action per discrete
// branch, and acts on it. It keeps the rewards of the current decision and
// of the whole episode, so a trainer can read them.
//
// What a deriving agent implements (the four hooks):
//   OnEpisodeBegin      an episode starts: on the first fixed step after the
//                       agent is first switched on, and right after every
//                       EndEpisode;
//   CollectObservations append exactly observationCount() floats;
//   OnActionReceived    one value per branch, each a whole number in
//                       [0, branch size);
//   Heuristic           fill the action array itself (used when the agent
//                       has no decision maker).
// What it calls (the three reward operations): AddReward, SetReward,
// EndEpisode.
//
// Decisions are taken inside FixedUpdate, so a deriving class that has its
// own FixedUpdate calls Agent::FixedUpdate first. A disabled agent takes no
// decisions. A decision never allocates once the agent has run its first
// one.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/agents/DecisionMaker.h"
#include "platform/engine/Component.h"
#include "platform/engine/Field.h"

namespace gr {

// The observation vector a decision is being made on.
class VectorSensor {
public:
    void reset(std::size_t capacity) {
        values_.resize(capacity);
        count_ = 0;
        overflow_ = 0;
    }
    // Appends one value; values past the agent's observation count are
    // dropped (and counted in overflow()).
    void AddObservation(float value) {
        if (count_ < values_.size()) {
            values_[count_] = value;
        } else {
            ++overflow_;
        }
        ++count_;
    }
    std::size_t count() const { return count_; }
    std::size_t overflow() const { return overflow_; }
    // The vector, padded with zeros up to the agent's observation count.
    std::span<const float> values() const { return values_; }
    void padToCapacity() {
        for (std::size_t i = count_; i < values_.size(); ++i) values_[i] = 0.0f;
    }

private:
    std::vector<float> values_;
    std::size_t count_ = 0;
    std::size_t overflow_ = 0;
};

class Agent : public Behaviour {
public:
    // Fixed steps between two decisions (1: every step). Content.
    int decisionPeriod = 5;
    // Floats CollectObservations appends. Content.
    int observationSize = 0;
    // The size of each discrete action branch. Content.
    std::vector<int> actionBranches;

    // Who picks the actions (a policy, a controller, or a trainer's
    // bridge); without one the agent's own Heuristic does.
    void setDecisionMaker(std::shared_ptr<IDecisionMaker> maker) { decisionMaker_ = std::move(maker); }
    IDecisionMaker* decisionMaker() const { return decisionMaker_.get(); }

    // ---- Rewards and episodes (callable from any hook or contact handler) ----

    // Adds to the reward of the current decision (and the episode's sum).
    void AddReward(float increment);
    // Replaces the reward of the current decision.
    void SetReward(float reward);
    // Closes the episode and begins the next one at once (OnEpisodeBegin).
    void EndEpisode();

    // Reward gathered since the last decision.
    float GetReward() const { return stepReward_; }
    // Reward of the episode so far.
    float GetCumulativeReward() const { return cumulativeReward_; }
    // Reward of the last decision, handed over when that decision was taken.
    float lastDecisionReward() const { return lastDecisionReward_; }
    // Episodes closed by EndEpisode.
    int CompletedEpisodes() const { return completedEpisodes_; }
    // Fixed steps in this episode, and decisions taken in it.
    int StepCount() const { return stepCount_; }
    std::int64_t decisionCount() const { return decisionCount_; }
    // The observations and actions of the last decision.
    std::span<const float> lastObservations() const { return sensor_.values(); }
    std::span<const int> lastActions() const { return actions_; }

    // Takes a decision now, whatever the step count.
    void RequestDecision();

    void FixedUpdate() override;

    static std::vector<Field> fields();

protected:
    virtual void OnEpisodeBegin() {}
    virtual void CollectObservations(VectorSensor& sensor) { (void)sensor; }
    virtual void OnActionReceived(std::span<const float> actions) { (void)actions; }
    virtual void Heuristic(std::span<float> actionsOut) { (void)actionsOut; }

private:
    void beginEpisode();
    void prepareBuffers();

    std::shared_ptr<IDecisionMaker> decisionMaker_;
    VectorSensor sensor_;
    std::vector<int> actions_;
    std::vector<float> actionValues_;
    bool episodeStarted_ = false;
    float stepReward_ = 0.0f;
    float cumulativeReward_ = 0.0f;
    float lastDecisionReward_ = 0.0f;
    int completedEpisodes_ = 0;
    int stepCount_ = 0;
    std::int64_t decisionCount_ = 0;
};

}  // namespace gr
