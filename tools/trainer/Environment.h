#pragma once
// What the trainer trains on: a world of agents that each take a decision
// now and then through a decision maker (a sampling policy runner during
// training), and what it records of them.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/agents/DecisionMaker.h"

namespace gr::train {

struct EnvironmentSpec {
    int agents = 0;
    int observations = 0;
    std::vector<int> branches;
    // Game time between two decisions of an agent, for per-minute figures.
    double secondsPerDecision = 0.1;
};

// One agent's decisions in order: the raw observations (observation count per
// decision), the actions (one per branch), the reward that followed and
// whether the episode ended after it. `next` is the observation of the
// decision after the last one, whose value estimate bootstraps the returns.
struct Trajectory {
    std::vector<float> observations;
    std::vector<std::int32_t> actions;
    std::vector<float> rewards;
    std::vector<std::uint8_t> ends;
    std::vector<float> next;
    std::size_t size() const { return rewards.size(); }
};

// A finished episode: its reward, length and what happened in it.
struct EpisodeSummary {
    float reward = 0;
    std::int32_t decisions = 0;
    std::int32_t diamonds = 0;
    std::int32_t collisions = 0;
};

// What a stretch of decisions produced.
struct Collected {
    std::vector<Trajectory> trajectories;  // one per agent
    std::vector<EpisodeSummary> episodes;
    // Over the whole stretch, episodes finished or not.
    std::int64_t diamonds = 0;
    std::int64_t collisions = 0;
    std::int64_t decisions = 0;
};

class TrainingEnvironment {
public:
    virtual ~TrainingEnvironment() = default;
    virtual EnvironmentSpec spec() const = 0;
    // Runs until every agent has `decisions` more complete decisions, each
    // taken by `maker` (null: by each agent's own built-in controller), and
    // returns them. The decision that follows the last
    // one is already taken (its observation is `next`) and becomes the first
    // of the next call, so nothing is lost between calls.
    virtual Collected collect(IDecisionMaker* maker, int decisions) = 0;
};

// Turns a stream of decisions of several agents into trajectories: each
// decision completes the one before it with the reward gathered in between.
class TransitionRecorder {
public:
    void start(int agents, int observations, int branches);
    // Agent `agent` decides on `observations` and takes `actions`; the reward
    // since its previous decision was `reward`, and `ended` says that the
    // episode ended in between. Returns true when that completed a decision.
    bool record(int agent, std::span<const float> observations, std::span<const int> actions, float reward, bool ended);
    // Complete decisions recorded for the agent since the last take().
    std::size_t completed(int agent) const { return out_.trajectories[static_cast<std::size_t>(agent)].size(); }
    std::size_t fewestCompleted() const;
    // Counts of what happened: an episode finishing, a diamond, a collision.
    void episodeEnded(const EpisodeSummary& summary) { out_.episodes.push_back(summary); }
    void countDiamond() { ++out_.diamonds; }
    void countCollision() { ++out_.collisions; }
    // Everything recorded so far, with each agent's pending decision as `next`.
    Collected take();

private:
    struct Pending {
        std::vector<float> observations;
        std::vector<int> actions;
        bool present = false;
    };
    int observations_ = 0;
    int branches_ = 0;
    std::vector<Pending> pending_;
    Collected out_;
};

}  // namespace gr::train
