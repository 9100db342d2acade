#pragma once
// A small task the trainer must learn in seconds, with no game behind it:
// each agent sits on a line and must reach its target. Observations: the
// signed distance to the target and the position. Branch 0 moves left, stays
// or moves right; branch 1 picks a slow or a fast move. Reaching the target
// (+1, a "diamond") or leaving the line (-0.5, a "collision") ends the
// episode; every decision costs 0.01; an episode lasts at most 100 decisions.
// Its built-in controller heads for the target at full speed.
#include <cstdint>

#include "platform/agents/PolicyRunner.h"
#include "trainer/Environment.h"

namespace gr::train {

class ToyEnvironment final : public TrainingEnvironment {
public:
    static constexpr int MAX_DECISIONS = 100;

    ToyEnvironment(int agents, std::uint64_t seed);
    EnvironmentSpec spec() const override;
    Collected collect(IDecisionMaker* maker, int decisions) override;

private:
    struct Walker {
        float position = 0;
        float target = 0;
        int decisions = 0;
        float reward = 0;
        float pendingReward = 0;
        bool ended = false;
    };
    void place(Walker& walker);

    PolicyRng rng_;
    std::vector<Walker> walkers_;
    TransitionRecorder recorder_;
};

}  // namespace gr::train
