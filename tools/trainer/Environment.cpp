/*
 * Pairs each decision with the reward that arrives only at the agent's next one. A decision waits
 * as pending until then, and the pending ones survive take(), so trajectories continue seamlessly
 * from one batch to the next.
 */
#include "trainer/Environment.h"

#include <algorithm>

namespace gr::train {

// Must run before record(), which indexes both lists by agent.
void TransitionRecorder::start(int agents, int observations, int branches) {
    observations_ = observations;
    branches_ = branches;
    pending_.assign(static_cast<std::size_t>(agents), Pending{});
    out_ = Collected{};
    out_.trajectories.resize(static_cast<std::size_t>(agents));
}

bool TransitionRecorder::record(int agent, std::span<const float> observations, std::span<const int> actions,
                                float reward, bool ended) {
    Pending& pending = pending_[static_cast<std::size_t>(agent)];
    bool completed = false;
    // An agent's first call has nothing to complete and only becomes pending, so three calls yield
    // two complete decisions.
    if (pending.present) {
        Trajectory& t = out_.trajectories[static_cast<std::size_t>(agent)];
        t.observations.insert(t.observations.end(), pending.observations.begin(), pending.observations.end());
        t.actions.insert(t.actions.end(), pending.actions.begin(), pending.actions.end());
        t.rewards.push_back(reward);
        t.ends.push_back(ended ? 1 : 0);
        ++out_.decisions;
        completed = true;
    }
    pending.observations.assign(observations.begin(), observations.end());
    pending.actions.assign(actions.begin(), actions.end());
    pending.present = true;
    return completed;
}

std::size_t TransitionRecorder::fewestCompleted() const {
    std::size_t fewest = SIZE_MAX;
    for (const auto& t : out_.trajectories) fewest = std::min(fewest, t.size());
    // Without agents the minimum would stay at SIZE_MAX, so 0 is returned instead.
    return out_.trajectories.empty() ? 0 : fewest;
}

Collected TransitionRecorder::take() {
    Collected result = std::move(out_);
    out_ = Collected{};
    out_.trajectories.resize(pending_.size());
    for (std::size_t a = 0; a < pending_.size(); ++a) {
        // The pending observation is copied, not moved, because the next batch still needs it. An
        // agent that has not decided yet gets zeros of the right length.
        result.trajectories[a].next = pending_[a].present ? pending_[a].observations
                                                          : std::vector<float>(static_cast<std::size_t>(observations_));
    }
    (void)branches_;
    return result;
}

}  // namespace gr::train
