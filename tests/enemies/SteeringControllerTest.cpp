/*
 * Tests the steering pilot first as a plain decision function on hand-made observations, then in
 * flight on a ship with real rays. An observation list holds two diamond values, the second being
 * the cosine of the heading towards it, followed by one value per ray in fan order, where 1 means
 * a clear ray and less means a nearer hit. The answer is a steering action and a throttle of 0 or
 * 1. The pilot remembers earlier headings, so the order of calls on one pilot matters.
 */
#include "enemies/SteeringController.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "bodies/Diamond.h"
#include "enemies/EnemyBrains.h"
#include "enemies/EnemyTemplates.h"
#include "enemies/EnemyTestSupport.h"

namespace gr {
namespace {

// Rays at 60, 30, 0, -30, -60 degrees from the nose (left is positive).
const std::vector<float> FAN = {60.0f, 30.0f, 0.0f, -30.0f, -60.0f};

// Both slots start at -1, so a throttle that the pilot left unwritten cannot pass for 0 or 1.
std::array<int, 2> decide(SteeringController& pilot, std::vector<float> observations) {
    std::array<int, 2> actions{-1, -1};
    pilot.decide(observations, actions);
    return actions;
}

TEST(SteeringControllerTest, SteersAwayFromTheSideWhoseRayHitsNearestAndBrakesOnlyForWhatIsAhead) {
    struct Case {
        const char* name;
        std::vector<float> rays;
        int steer;
        int throttle;
    };
    // In the third case the ray ahead reads 0.2, so the throttle is 0; the nearest side hits are
    // 0.4 on the left and 0.9 on the right, so it turns right. In the first two the ray ahead is
    // clear and the throttle stays on.
    const Case cases[] = {
        {"left wall", {0.3f, 0.8f, 1, 1, 1}, SteeringController::RIGHT, 1},
        {"right wall", {1, 1, 1, 0.6f, 0.2f}, SteeringController::LEFT, 1},
        {"wall ahead, clearer on the right", {0.5f, 0.4f, 0.2f, 0.9f, 1}, SteeringController::RIGHT, 0},
        {"wall ahead, clearer on the left", {1, 1, 0.25f, 0.5f, 0.4f}, SteeringController::LEFT, 0},
    };
    for (const Case& c : cases) {
        // A new pilot for each case, so no remembered heading leaks from one to the next.
        SteeringController pilot(FAN);
        std::vector<float> observations = {12.0f, 0.2f};
        observations.insert(observations.end(), c.rays.begin(), c.rays.end());
        const auto actions = decide(pilot, observations);
        EXPECT_EQ(actions[0], c.steer) << c.name;
        EXPECT_EQ(actions[1], c.throttle) << c.name;
    }
}

TEST(SteeringControllerTest, KeepsTurningWhileTheHeadingImprovesAndTurnsBackOnceItClearlyWorsens) {
    SteeringController pilot(FAN);
    const std::vector<float> clear = {1, 1, 1, 1, 1};
    auto at = [&](float cosine) {
        std::vector<float> observations = {10.0f, cosine};
        observations.insert(observations.end(), clear.begin(), clear.end());
        return decide(pilot, observations);
    };
    // A cosine is the same for a diamond on the left and on the right, so the first turn is a
    // trial and either side is accepted.
    const int first = at(0.0f)[0];
    ASSERT_NE(first, SteeringController::STRAIGHT);
    EXPECT_EQ(at(0.2f)[0], first);
    EXPECT_EQ(at(0.18f)[0], first);  // a small dip: the motion lags the nose
    // The best cosine so far is 0.2. The drop to 0.18 was tolerated, but 0.1 is far enough below
    // to reverse the turn.
    const int back = at(0.1f)[0];
    EXPECT_NE(back, first);
    EXPECT_NE(back, SteeringController::STRAIGHT);
    EXPECT_EQ(at(0.99f)[0], SteeringController::STRAIGHT);  // on course
    EXPECT_EQ(at(0.99f)[1], 1);
}

TEST(SteeringControllerTest, WithoutADiamondItFliesStraightOn) {
    SteeringController pilot(FAN);
    // A cosine of 0 made the pilot turn in the test above; here the first value is 0 as well,
    // which stands for no diamond.
    const auto actions = decide(pilot, {0.0f, 0.0f, 1, 1, 1, 1, 1});
    EXPECT_EQ(actions[0], SteeringController::STRAIGHT);
    EXPECT_EQ(actions[1], 1);
}

// A ship of the game's make (its fan of rays), flown by its steering controller.
class SteeringFlightTest : public test::EnemyTest {
protected:
    SpaceShip& pilotedShip(Vector2 position, float heading) {
        SpaceShip& s = ship(position, true);
        s.baseStats.TopSpeed = 6.0f;
        s.baseStats.Steer = 110.0f;
        s.transform().setEulerZ(heading);
        EnemyAgent& a = *s.agent;
        a.RaycastDistance = 7.0f;
        // The rays see planets only, so the diamond being chased is never taken for an obstacle.
        a.Mask = ExtensionMethods::ToLayerMask(Layers::PLANET);
        for (float degrees : EnemyTemplates::SENSOR_DEGREES) {
            GameObject& ray = s.gameObject().CreateChild("Sensor");
            ray.transform().setLocalEulerZ(degrees);
            a.Sensors.push_back({&ray.transform(), 0.5f});
        }
        a.observationSize = EnemyAgent::DIAMOND_OBSERVATIONS + static_cast<int>(EnemyTemplates::SENSOR_DEGREES.size());
        a.decisionPeriod = 5;
        // The brain is created from the agent, so this comes after the sensors and the observation
        // size are filled in.
        a.setDecisionMaker(EnemyBrains::Create(a));
        return s;
    }
    static Diamond& diamond(Vector2 position) {
        GameObject& go = *GameObject::Create("Diamond");
        go.setLayer(Layers::DIAMOND);
        go.transform().setPosition(position);
        go.AddComponent<CircleCollider2D>()->setRadius(0.5f);
        // As a trigger the diamond lets the ship fly through, so a pass does not count as a
        // collision.
        go.GetComponent<CircleCollider2D>()->setIsTrigger(true);
        auto* d = go.AddComponent<Diamond>();
        LevelManager::diamonds.emplace_back(d);
        return *d;
    }
};

TEST_F(SteeringFlightTest, FliesThroughADiamondBehindIt) {
    diamond({-6, -14});
    SpaceShip& s = pilotedShip({0, 0}, 0.0f);  // nose up, the diamond behind on the left
    run(20.0f);
    EXPECT_GE(s.record()->diamondsPassed, 1);
    EXPECT_EQ(s.record()->collisions, 0);
}

TEST_F(SteeringFlightTest, GoesRoundAPlanetInTheWayWithoutTouchingIt) {
    diamond({0, 20});
    // The planet covers y from 7 to 13 on the straight line to the diamond, so flying straight on
    // would hit it.
    planet({0, 10}, 3.0f);
    SpaceShip& s = pilotedShip({0, 0}, 0.0f);
    run(25.0f);
    EXPECT_GE(s.record()->diamondsPassed, 1);
    EXPECT_EQ(s.record()->collisions, 0);
}

}  // namespace
}  // namespace gr
