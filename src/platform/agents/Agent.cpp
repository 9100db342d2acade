/*
 * Runs an agent's decision cycle from the fixed step. FixedUpdate starts the first episode and
 * calls RequestDecision on each period boundary, which gathers observations, gets actions from the
 * decision maker or Heuristic, and passes them to OnActionReceived. Two reward sums run alongside:
 * one is handed over at each decision, the other lasts until EndEpisode.
 */
#include "platform/agents/Agent.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Field.h"
#include "platform/engine/FieldCodec.h"

namespace gr {

std::vector<Field> Agent::fields() {
    return {field("decisionPeriod", &Agent::decisionPeriod), field("observationSize", &Agent::observationSize),
            field("actionBranches", &Agent::actionBranches)};
}

void Agent::AddReward(float increment) {
    stepReward_ += increment;
    cumulativeReward_ += increment;
}

void Agent::SetReward(float reward) {
    // Moves the episode sum by the difference only: with 0.5 in the step and 2.0 in the episode,
    // setting 1.0 gives 2.5.
    cumulativeReward_ += reward - stepReward_;
    stepReward_ = reward;
}

void Agent::EndEpisode() {
    ++completedEpisodes_;
    lastDecisionReward_ = stepReward_;
    stepReward_ = 0.0f;
    cumulativeReward_ = 0.0f;
    stepCount_ = 0;
    beginEpisode();
}

void Agent::beginEpisode() {
    episodeStarted_ = true;
    OnEpisodeBegin();
}

void Agent::prepareBuffers() {
    const std::size_t branches = actionBranches.size();
    if (actions_.size() != branches) actions_.assign(branches, 0);
    if (actionValues_.size() != branches) actionValues_.assign(branches, 0.0f);
}

void Agent::RequestDecision() {
    if (!episodeStarted_) beginEpisode();
    prepareBuffers();
    sensor_.reset(static_cast<std::size_t>(std::max(0, observationSize)));
    CollectObservations(sensor_);
    sensor_.padToCapacity();

    if (decisionMaker_) {
        decisionMaker_->decide(sensor_.values(), actions_);
        for (std::size_t i = 0; i < actions_.size(); ++i) {
            // A decision maker's answer outside its branch is held to the branch.
            actions_[i] = std::clamp(actions_[i], 0, std::max(0, actionBranches[i] - 1));
            actionValues_[i] = static_cast<float>(actions_[i]);
        }
    } else {
        std::fill(actionValues_.begin(), actionValues_.end(), 0.0f);
        Heuristic(actionValues_);
        for (std::size_t i = 0; i < actions_.size(); ++i) {
            const float v = std::isfinite(actionValues_[i]) ? actionValues_[i] : 0.0f;
            actions_[i] = static_cast<int>(std::floor(v));
        }
    }
    // Handed over before OnActionReceived, so a reward given while acting counts towards the next
    // decision.
    lastDecisionReward_ = stepReward_;
    stepReward_ = 0.0f;
    ++decisionCount_;
    OnActionReceived(actionValues_);
}

void Agent::FixedUpdate() {
    if (!episodeStarted_) beginEpisode();
    // At least 1, since the remainder below would otherwise divide by zero; a period of 5 decides
    // at steps 0, 5 and 10.
    const int period = std::max(1, decisionPeriod);
    if (stepCount_ % period == 0) RequestDecision();
    ++stepCount_;
}

}  // namespace gr
