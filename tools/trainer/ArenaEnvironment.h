#pragma once
// The game's training arena as a training environment: the game runs
// headless on a thread of its own, in the "training" scene, and each of the
// arena's three enemy agents takes its decisions through a seat of ours that
// asks the decision maker of the current request and records what happened.
// Between requests the game waits at the start of a frame, so nothing moves
// while the learner learns. Game time runs TIME_SCALE times faster than
// usual, so one frame covers many physics steps and little time goes to
// everything else a frame does.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "trainer/Environment.h"
#include "trainer/Environments.h"

namespace gr::train {

class ArenaEnvironment final : public TrainingEnvironment {
public:
    static constexpr float TIME_SCALE = 20.0f;
    // An episode that has lasted this long ends (as a time-out, not a collision).
    static constexpr int MAX_EPISODE_DECISIONS = 1200;

    // Starts the game and waits until its arena is up; std::runtime_error
    // with the game's own message when it cannot start.
    explicit ArenaEnvironment(const EnvironmentOptions& options);
    ~ArenaEnvironment() override;
    ArenaEnvironment(const ArenaEnvironment&) = delete;
    ArenaEnvironment& operator=(const ArenaEnvironment&) = delete;

    EnvironmentSpec spec() const override { return spec_; }
    Collected collect(IDecisionMaker* maker, int decisions) override;

    struct Shared;

private:
    std::unique_ptr<Shared> shared_;
    std::thread game_;
    EnvironmentSpec spec_;
};

}  // namespace gr::train
