/*
 * Moves walkers along a line, steered by a decision maker or by a built-in rule when none is
 * given, while a recorder gathers the transitions. A decision's reward is known only after the
 * move, so it waits in the walker and is handed over with that walker's next record call. Walkers
 * keep their state between collect calls, so an episode can span two of them.
 */
#include "trainer/ToyEnvironment.h"

#include <cmath>

namespace gr::train {

namespace {
// The target window is 0.1 wide, more than one FAST step, so a walker cannot jump over its target.
constexpr float REACH = 0.05f;
constexpr float EDGE = 1.2f;
constexpr float SLOW = 0.02f;
constexpr float FAST = 0.08f;
}  // namespace

ToyEnvironment::ToyEnvironment(int agents, std::uint64_t seed)
    : rng_(seed), walkers_(static_cast<std::size_t>(agents)) {
    for (auto& walker : walkers_) place(walker);
    recorder_.start(agents, 2, 2);
}

EnvironmentSpec ToyEnvironment::spec() const { return {static_cast<int>(walkers_.size()), 2, {3, 2}, 0.1}; }

void ToyEnvironment::place(Walker& walker) {
    walker.position = rng_.uniform() * 2 - 1;
    // Redrawn until at least 0.3 apart, so no episode starts within reach; even at FAST that takes
    // four moves.
    do {
        walker.target = rng_.uniform() * 2 - 1;
    } while (std::abs(walker.target - walker.position) < 0.3f);
    walker.decisions = 0;
    walker.reward = 0;
}

Collected ToyEnvironment::collect(IDecisionMaker* maker, int decisions) {
    float observations[2];
    int actions[2];
    while (recorder_.fewestCompleted() < static_cast<std::size_t>(decisions)) {
        for (std::size_t a = 0; a < walkers_.size(); ++a) {
            Walker& w = walkers_[a];
            observations[0] = w.target - w.position;
            observations[1] = w.position;
            if (maker != nullptr) {
                maker->decide(observations, actions);
            } else {
                actions[0] = observations[0] > 0 ? 2 : 0;
                actions[1] = 1;
            }
            recorder_.record(static_cast<int>(a), observations, actions, w.pendingReward, w.ended);
            w.ended = false;
            const float speed = actions[1] == 1 ? FAST : SLOW;
            // Actions 0, 1 and 2 become directions -1, 0 and 1.
            w.position += static_cast<float>(actions[0] - 1) * speed;
            float reward = -0.01f;
            ++w.decisions;
            EpisodeSummary summary;
            bool end = false;
            if (std::abs(w.target - w.position) < REACH) {
                reward += 1;
                summary.diamonds = 1;
                recorder_.countDiamond();
                end = true;
            } else if (std::abs(w.position) > EDGE) {
                reward -= 0.5f;
                summary.collisions = 1;
                recorder_.countCollision();
                end = true;
            } else if (w.decisions >= MAX_DECISIONS) {
                end = true;
            }
            w.reward += reward;
            w.pendingReward = reward;
            if (end) {
                summary.reward = w.reward;
                summary.decisions = w.decisions;
                recorder_.episodeEnded(summary);
                // place leaves pendingReward alone, so the next record still delivers the finished
                // episode's last reward, together with the end flag set below.
                place(w);
                w.ended = true;
            }
        }
    }
    return recorder_.take();
}

}  // namespace gr::train
