/*
 * Runs an agent inside a real engine, one fixed step per tick, and checks when it decides, who
 * decides and where its rewards go. The recording agent logs each callback in order, while the
 * echo maker turns the first observation into an action, so a test can follow one number from
 * observation to received action. The last test drives the observation sensor alone, without an
 * agent.
 */
#include "platform/agents/Agent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace gr {
namespace {

// An agent that writes down what the framework asks of it.
class RecordingAgent : public Agent {
public:
    std::vector<std::string> calls;
    float observed = 0.0f;
    float heuristicAnswer = 1.0f;
    std::vector<float> received;

protected:
    void OnEpisodeBegin() override { calls.push_back("begin"); }
    void CollectObservations(VectorSensor& sensor) override {
        calls.push_back("observe");
        sensor.AddObservation(observed);
        // The second value is twice the first, so a swapped or repeated observation would show: 2
        // must arrive as {2, 4}.
        sensor.AddObservation(observed * 2);
    }
    void OnActionReceived(std::span<const float> actions) override {
        calls.push_back("act");
        received.assign(actions.begin(), actions.end());
    }
    void Heuristic(std::span<float> actionsOut) override {
        calls.push_back("heuristic");
        for (float& a : actionsOut) a = heuristicAnswer;
    }
};

// Answers the first observation, as a whole number, on every branch.
class EchoMaker : public IDecisionMaker {
public:
    std::vector<float> seen;
    int observationCount() const override { return 2; }
    std::span<const int> actionBranches() const override { return BRANCHES; }
    void decide(std::span<const float> observations, std::span<int> actions) override {
        seen.assign(observations.begin(), observations.end());
        for (int& a : actions) a = static_cast<int>(observations[0]);
    }
    // The span only points at its numbers, so they need static storage of their own. The sizes
    // match the branches makeAgent() sets.
    static constexpr int DATA[2] = {3, 2};
    static constexpr std::span<const int> BRANCHES{DATA};
};

class AgentTest : public ::testing::Test {
protected:
    // The observation size of 2 fits the two values the recording agent adds; a test that changes
    // one has to change the other.
    RecordingAgent& makeAgent(int period) {
        auto* a = GameObject::Create("Agent")->AddComponent<RecordingAgent>();
        a->decisionPeriod = period;
        a->observationSize = 2;
        a->actionBranches = {3, 2};
        return *a;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.tick(Time::fixedDeltaTime());
    }
    Engine engine;
};

TEST_F(AgentTest, DecidesOnTheFirstStepAndThenEveryPeriodThroughItsDecisionMaker) {
    RecordingAgent& agent = makeAgent(5);
    auto maker = std::make_shared<EchoMaker>();
    agent.setDecisionMaker(maker);
    agent.observed = 2.0f;
    steps(11);
    EXPECT_EQ(agent.decisionCount(), 3);  // steps 0, 5 and 10
    EXPECT_EQ(agent.calls.front(), "begin");
    EXPECT_EQ(agent.calls[1], "observe");
    EXPECT_EQ(agent.calls[2], "act");
    EXPECT_EQ(maker->seen, (std::vector<float>{2.0f, 4.0f}));
    // Each answer is held to its branch: 2 fits the first, not the second.
    EXPECT_EQ(agent.received, (std::vector<float>{2.0f, 1.0f}));

    // Ten more steps would have brought decisions at steps 15 and 20, so an unchanged count shows
    // that a disabled agent does not decide.
    agent.setEnabled(false);
    steps(10);
    EXPECT_EQ(agent.decisionCount(), 3);
}

TEST_F(AgentTest, WithoutADecisionMakerItsHeuristicDecides) {
    RecordingAgent& agent = makeAgent(1);
    agent.heuristicAnswer = 1.7f;
    steps(2);
    EXPECT_EQ(agent.decisionCount(), 2);
    // The heuristic's answer arrives as it was written: 1.7 is neither rounded nor held to the
    // second branch's highest action, 1.
    EXPECT_EQ(agent.received, (std::vector<float>{1.7f, 1.7f}));
    EXPECT_EQ(std::count(agent.calls.begin(), agent.calls.end(), "heuristic"), 2);
}

TEST_F(AgentTest, RewardsGoToTheDecisionTheyFollowAndEndingAnEpisodeBeginsTheNext) {
    // With a period of 100 no second decision falls due by itself, so the one at the end can only
    // come from the new episode.
    RecordingAgent& agent = makeAgent(100);
    steps(1);  // the first decision
    agent.AddReward(0.25f);
    agent.AddReward(0.5f);
    EXPECT_FLOAT_EQ(agent.GetReward(), 0.75f);
    // Setting replaces what was added since the decision, and the episode's total follows: 0.75
    // becomes -1, not -0.25.
    agent.SetReward(-1.0f);
    EXPECT_FLOAT_EQ(agent.GetReward(), -1.0f);
    EXPECT_FLOAT_EQ(agent.GetCumulativeReward(), -1.0f);

    agent.calls.clear();
    agent.EndEpisode();
    EXPECT_EQ(agent.CompletedEpisodes(), 1);
    EXPECT_FLOAT_EQ(agent.lastDecisionReward(), -1.0f);
    EXPECT_FLOAT_EQ(agent.GetCumulativeReward(), 0.0f);
    // No step has run since the log was cleared, so the "begin" entry was written inside
    // EndEpisode() itself.
    ASSERT_FALSE(agent.calls.empty());
    EXPECT_EQ(agent.calls.front(), "begin");
    // The new episode's first step decides at once.
    steps(1);
    EXPECT_EQ(agent.decisionCount(), 2);
}

TEST_F(AgentTest, ObservationsPastTheCountAreDroppedAndMissingOnesReadZero) {
    VectorSensor sensor;
    sensor.reset(3);
    sensor.AddObservation(1.0f);
    sensor.padToCapacity();
    EXPECT_EQ(std::vector<float>(sensor.values().begin(), sensor.values().end()), (std::vector<float>{1, 0, 0}));
    sensor.reset(1);
    sensor.AddObservation(1.0f);
    sensor.AddObservation(2.0f);
    // The second value is counted as overflow rather than stored, so the sensor never holds more
    // than its capacity.
    EXPECT_EQ(sensor.overflow(), 1u);
    EXPECT_EQ(sensor.values().size(), 1u);
}

}  // namespace
}  // namespace gr
