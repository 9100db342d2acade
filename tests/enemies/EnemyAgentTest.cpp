/*
 * Checks what an enemy ship's agent observes, how its actions become steering and throttle, and
 * how rewards and resets work. The tests place planets and diamonds around a ship at known
 * distances, request decisions and compare observations and rewards with values worked out by
 * hand. Diamonds reach the agent through the static list in LevelManager, and the stored distance
 * to the closest one links each decision to the next. Rewards belong to steps: some count for the
 * step that a decision closes, while the approach reward opens the following one.
 */
#include "enemies/EnemyAgent.h"

#include <gtest/gtest.h>

#include <vector>

#include "bodies/Diamond.h"
#include "enemies/EnemyTestSupport.h"
#include "platform/physics/Collision2D.h"

namespace gr {
namespace {

using test::EnemyTest;

class EnemyAgentTest : public EnemyTest {
protected:
    // The ship's agent with `rays` sensors fanned at `degrees`, rays 10 long
    // against the planet layer, threshold 0.5.
    EnemyAgent& agentWithSensors(SpaceShip& s, const std::vector<float>& degrees) {
        EnemyAgent& a = *s.agent;
        a.RaycastDistance = 10.0f;
        a.Mask = ExtensionMethods::ToLayerMask(Layers::PLANET);
        for (std::size_t i = 0; i < degrees.size(); ++i) {
            GameObject& ray = s.gameObject().CreateChild("Sensor");
            ray.transform().setLocalEulerZ(degrees[i]);
            a.Sensors.push_back({&ray.transform(), 0.5f});
        }
        // The size has to cover the diamond values and one value per ray; two rays make 2 + 2 = 4.
        // Since sensors are appended, the helper fits an agent that has none yet and should be
        // called once per ship.
        a.observationSize = EnemyAgent::DIAMOND_OBSERVATIONS + static_cast<int>(degrees.size());
        return a;
    }
    static Diamond& diamond(Vector2 position) {
        GameObject& go = *GameObject::Create("Diamond");
        go.setLayer(Layers::DIAMOND);
        go.transform().setPosition(position);
        auto* d = go.AddComponent<Diamond>();
        // The agent picks its target from this list, so an object that is only created in the
        // scene would not count as a diamond.
        LevelManager::diamonds.emplace_back(d);
        return *d;
    }
};

TEST_F(EnemyAgentTest, WithoutDiamondsItObservesZerosThenItsRaysAndGetsNoApproachReward) {
    SpaceShip& s = ship({0, 0}, true);
    EnemyAgent& a = agentWithSensors(s, {0.0f, 90.0f});
    planet({0, 4}, 1.0f);  // straight ahead: the ray meets it 3 units out
    steps(1);
    a.RequestDecision();
    const std::span<const float> obs = a.lastObservations();
    ASSERT_EQ(obs.size(), 4u);
    EXPECT_EQ(obs[0], 0.0f);
    EXPECT_EQ(obs[1], 0.0f);
    // A ray reports the hit distance as a share of its length: 3 of 10 units give 0.3. The ray
    // turned by 90 degrees meets nothing and reports the full 1.
    EXPECT_NEAR(obs[2], 0.3f, 1e-3f);
    EXPECT_EQ(obs[3], 1.0f);
    EXPECT_EQ(a.previousDistanceToClosestDiamond, 0.0f);

    // Training resets do nothing without diamonds.
    a.Mode = AgentMode::Training;
    int resets = 0;
    Subscription onReset = EnemyAgent::OnAgentReset.subscribe([&] { ++resets; });
    a.TryAgentReset();
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(s.transform().position(), Vector3(0, 0, 0));
}

TEST_F(EnemyAgentTest, ARayHittingAtThirtyPercentWithThresholdHalfObservesPointThreeAndCostsPointZeroSeven) {
    SpaceShip& s = ship({0, 0}, true);
    EnemyAgent& a = agentWithSensors(s, {0.0f});
    planet({0, 4}, 1.0f);
    steps(1);
    // Clears whatever the step has gathered so far, so the reward read below comes from the ray
    // alone. There is no diamond that could add an approach reward.
    a.SetReward(0.0f);
    a.RequestDecision();
    EXPECT_NEAR(a.lastObservations()[2], 0.3f, 1e-3f);
    EXPECT_NEAR(a.lastDecisionReward(), -0.07f, 1e-4f);
}

TEST_F(EnemyAgentTest, OfTwoDiamondsAtTheSameDistanceTheEarlierIsTheTarget) {
    SpaceShip& s = ship({0, 0}, true);
    Diamond& first = diamond({5, 0});
    diamond({-5, 0});
    s.agent->RefreshDiamonds();
    EXPECT_EQ(s.agent->ClosestDiamond({0, 0}), &first);
    // A diamond gone from the list blinds the agent until the next refresh.
    Object::Destroy(first.gameObject());
    // The step lets the destruction take effect. The second diamond still stands at the same
    // distance, yet null is expected: the agent does not switch targets by itself.
    steps(1);
    EXPECT_EQ(s.agent->ClosestDiamond({0, 0}), nullptr);
}

// A decision maker that answers what it is told.
struct Pilot : IDecisionMaker {
    std::vector<int> answer;
    int observationCount() const override { return 2; }
    std::span<const int> actionBranches() const override { return BRANCHES; }
    void decide(std::span<const float>, std::span<int> out) override {
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = answer[i];
    }
    static constexpr int DATA[2] = {3, 2};
    static constexpr std::span<const int> BRANCHES{DATA};
};

TEST_F(EnemyAgentTest, ActionsGiveSteeringAndThrottle) {
    struct Case {
        int steer;
        int throttle;
        Vector2 input;
    };
    // Steering choices 0, 1 and 2 become -1, 0 and 1, while the throttle choice is passed on as it
    // is. So steer 2 with throttle 1 gives (1, 1).
    const Case cases[] = {{2, 1, {1, 1}}, {0, 0, {-1, 0}}, {1, 1, {0, 1}}};
    SpaceShip& s = ship({0, 0}, true);
    steps(1);
    auto pilot = std::make_shared<Pilot>();
    s.agent->setDecisionMaker(pilot);
    for (const Case& c : cases) {
        pilot->answer = {c.steer, c.throttle};
        s.agent->RequestDecision();
        EXPECT_EQ(s.agent->GenerateInput(), c.input) << c.steer << " " << c.throttle;
    }
}

TEST_F(EnemyAgentTest, TheFirstActionOfAFreshAgentEarnsNoApproachRewardLaterEpisodesKeepTheDistance) {
    SpaceShip& s = ship({0, 0}, true);
    diamond({10, 0});
    steps(1);
    EnemyAgent& a = *s.agent;
    a.RequestDecision();
    // A fresh agent has no earlier distance to compare with, so this decision only stores the 10
    // units for the next one.
    EXPECT_EQ(a.GetReward(), 0.0f);
    EXPECT_FLOAT_EQ(a.previousDistanceToClosestDiamond, 10.0f);

    // Two units closer: (10 - 8) x 0.3 = 0.6, held to 0.4. The approach
    // reward goes with the action just taken, so it opens the next step.
    s.transform().setPosition({2, 0});
    a.RequestDecision();
    EXPECT_NEAR(a.GetReward(), 0.4f, 1e-5f);

    // A collision ends the episode at -1; the next one keeps the stored
    // distance, so its first action is rewarded against it.
    const int episodes = a.CompletedEpisodes();
    a.OnCollisionEnter2D(Collision2D{});
    EXPECT_EQ(a.CompletedEpisodes(), episodes + 1);
    // The 0.4 still waiting in the open step does not soften the penalty: the result is exactly
    // -1, not -0.6.
    EXPECT_FLOAT_EQ(a.lastDecisionReward(), -1.0f);
    s.transform().setPosition({3, 0});
    a.RequestDecision();
    // The stored distance is 8 and the new one is 7, so the reward is (8 - 7) x 0.3 = 0.3, below
    // the limit of 0.4. Had the new episode cleared the distance, this would be 0.
    EXPECT_NEAR(a.GetReward(), 0.3f, 1e-5f);
    EXPECT_EQ(s.transform().position(), Vector3(3, 0, 0));  // in play the ship is not moved
}

TEST_F(EnemyAgentTest, InTrainingAResetPlacesTheShipAtAFreePointInTheGalaxy) {
    SpaceShip& s = ship({0, 0}, true);
    // Needed for the test to work at all, because a training reset does nothing while there are no
    // diamonds.
    diamond({3, 3});
    LevelManager::galaxyBounds = Bounds({0, 0, 0}, {40, 40, 0});
    LevelManager::galaxyBoundsRadius = 20.0f;
    planet({0, 0}, 8.0f);
    EnemyAgent& a = *s.agent;
    a.Mode = AgentMode::Training;
    a.OutOfBoundsMask = ExtensionMethods::ToLayerMask(Layers::PLANET);
    a.RefreshDiamonds();
    steps(1);
    int resets = 0;
    Subscription onReset = EnemyAgent::OnAgentReset.subscribe([&] { ++resets; });
    // The point is random, so one reset proves little. Each of the twenty must land between 10
    // units from the centre, the planet's radius of 8 plus 2 of clearance, and 18 units, which is
    // 0.9 of the galaxy's radius of 20. The ship must also come to rest each time.
    for (int i = 0; i < 20; ++i) {
        a.TryAgentReset();
        const Vector3 p = s.transform().position();
        const float r = Vector2(p.x, p.y).magnitude();
        EXPECT_LE(r, 0.9f * 20.0f + 1e-3f);
        EXPECT_GE(r, 8.0f + 2.0f - 1e-3f);
        EXPECT_EQ(a.acceleration, 0.0f);
        EXPECT_EQ(s.Rigidbody()->velocity(), Vector2::zero());
    }
    EXPECT_EQ(resets, 20);
    // The bounds are static, so they are put back for the tests that run afterwards.
    LevelManager::galaxyBounds = Bounds();
    LevelManager::galaxyBoundsRadius = 0.0f;
}

}  // namespace
}  // namespace gr
