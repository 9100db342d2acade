// The vehicle body: overturn time-out, flip counting, the small-speed
// alternation of the motors, hits, and taking the vehicle apart.
#include <gtest/gtest.h>

#include "platform/engine/Transform.h"
#include "vehicle/Character.h"
#include "vehicle/VehicleScene.h"

namespace gr {
namespace {

using VehicleTest = test::VehicleScene;

// Puts the body at rest at `at`, turned by `eulerZ`.
void place(Vehicle& v, Vector2 at, float eulerZ) {
    v.rb->setPosition(at);
    v.rb->setRotation(eulerZ);
    v.rb->setVelocity({});
    v.rb->setAngularVelocity(0.0f);
}

TEST_F(VehicleTest, OverturnTimesOutOnceUntilTheBodyTouchesSomethingRightSideUp) {
    properties.secondsForOverturn = 1.0f;
    planet({0, 0}, 3.0f);
    Vehicle& v = vehicle({0, 3.4f}, {}, 180.0f);
    int started = 0, timeouts = 0, canceled = 0;
    Subscriptions subs;
    subs += v.OnOverturnStarted.subscribe([&](const Collision2D&) { ++started; });
    subs += v.OnOverturnTimeout.subscribe([&] { ++timeouts; });
    subs += v.OnOverturnCanceled.subscribe([&] { ++canceled; });

    // On its roof: the time-out comes on the first contact step after the
    // limit, 1 s of 0.02 s steps after the landing.
    int stepsOverturned = 0;
    for (int i = 0; i < 200 && timeouts == 0; ++i) {
        steps(1);
        stepsOverturned += started;
    }
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(v.isOverturned);
    EXPECT_GE(stepsOverturned, 50);
    EXPECT_LE(stepsOverturned, 52);
    steps(100);
    EXPECT_EQ(timeouts, 1);

    // Bounced off and back on the roof: canceled, counted again, no second time-out.
    place(v, {0, 6.0f}, 180.0f);
    steps(3);
    EXPECT_EQ(canceled, 1);
    EXPECT_FALSE(v.isOverturned);
    steps(150);
    EXPECT_EQ(started, 2);
    EXPECT_EQ(timeouts, 1);

    // Right side up on the planet, then on the roof again: a new time-out.
    place(v, {0, 3.35f}, 0.0f);
    steps(10);
    EXPECT_FALSE(v.overturnInvoked);
    place(v, {0, 3.35f}, 180.0f);
    steps(80);
    EXPECT_EQ(timeouts, 2);
}

TEST_F(VehicleTest, ADisabledVehicleHearsNoHitsButAContactEndStillClearsTheOverturn) {
    planet({0, 0}, 3.0f);
    Vehicle& v = vehicle({0, 3.4f}, {}, 180.0f);
    int hits = 0, anyHits = 0;
    Subscription hit = v.OnHit.subscribe([&](const Collision2D&) { ++hits; });
    Subscription any = Vehicle::OnAnyVehicleHit.subscribe([&] { ++anyHits; });
    steps(15);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(anyHits, 1);
    ASSERT_TRUE(v.isOverturned);

    v.setEnabled(false);
    place(v, {0, 6.0f}, 180.0f);
    steps(3);
    EXPECT_FALSE(v.isOverturned);
    steps(60);  // falls back on its roof
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(anyHits, 1);
    EXPECT_FALSE(v.isOverturned);
}

struct TurnCase {
    const char* name;
    // Degrees turned per half second, one entry per flip check.
    std::vector<float> turns;
    int flips;
};

class VehicleFlips : public test::VehicleScene, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(VehicleFlips, AFlipIsMoreThanOneFullTurnInOneDirection) {
    Physics2D::setGravity({0, 0});
    Vehicle& v = vehicle({0, 0});
    v.Initialise();
    int flips = 0;
    Subscription s = v.OnFlip.subscribe([&] { ++flips; });
    float angle = 0.0f;
    // A little over half a second per frame: one flip check per frame.
    engine.tick(0.51);
    for (float turn : GetParam().turns) {
        angle += turn;
        v.transform().setEulerZ(angle);
        engine.tick(0.51);
    }
    EXPECT_EQ(flips, GetParam().flips);
}

INSTANTIATE_TEST_SUITE_P(
    Turns, VehicleFlips,
    ::testing::Values(TurnCase{"TwoTurnsCounterClockwise", std::vector<float>(8, 100.0f), 2},
                      TurnCase{"TwoTurnsClockwise", std::vector<float>(8, -100.0f), 2},
                      TurnCase{"TwoTurnsSlowly", std::vector<float>(40, 20.0f), 2},
                      TurnCase{"OneTurnAndABit", std::vector<float>(4, 100.0f), 1},
                      TurnCase{"ThreeHundredAndBack", {100, 100, 100, -100, -100, -100}, 0},
                      TurnCase{"ExactlyOneTurn", std::vector<float>(4, 90.0f), 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehicleTest, SmallSpeedsAlternateTheMotorsBetweenMinusAndPlusEighty) {
    planet({0, -10}, 1.0f);
    Vehicle& v = vehicle({0, 0}, {-0.7f, 0.7f});
    const std::vector<std::pair<float, float>> calls = {{0, -80}, {0, 80}, {0, -80}, {79.9f, 80}, {-300, -300},
                                                        {80, 80},  {-5, -80}};
    for (const auto& [speed, expected] : calls) {
        v.SetSpeed(speed, 250.0f);
        for (const auto& wheel : v.wheels.wheels) {
            EXPECT_EQ(wheel->wheelJoint->motor().motorSpeed, expected) << "speed " << speed;
            EXPECT_EQ(wheel->wheelJoint->motor().maxMotorTorque, 250.0f);
            EXPECT_TRUE(wheel->wheelJoint->useMotor());
        }
    }
}

TEST_F(VehicleTest, InitialiseDetachesTheWheelsAndMergePartsPutsThemBack) {
    planet({0, -10}, 1.0f);
    Vehicle& v = vehicle({1, 2}, {-0.7f, 0.7f});
    int initialised = 0;
    Subscription s = Vehicle::OnAnyVehicleInitialised.subscribe([&](Vehicle& which) { initialised += &which == &v; });
    const Vector3 wheelAt = v.wheels[1].transform().position();
    v.Initialise();
    EXPECT_EQ(initialised, 1);
    EXPECT_EQ(v.wheels[1].transform().parent(), nullptr);
    EXPECT_EQ(v.wheels[1].transform().position(), wheelAt);

    v.MergeParts();
    EXPECT_EQ(v.wheels[0].transform().parent(), &v.transform());
    v.DisablePhysics();
    for (const auto& wheel : v.wheels.wheels) {
        EXPECT_FALSE(wheel->wheelBody->simulated());
        EXPECT_FALSE(wheel->circleCollider->enabled());
        EXPECT_FALSE(wheel->wheelJoint->enabled());
    }
    EXPECT_FALSE(v.rb->simulated());

    const Ref<GameObject> wheel(v.wheels[0].gameObject());
    const Ref<Vehicle> alive(v);
    v.Destroy();
    steps(1);
    EXPECT_FALSE(wheel);
    EXPECT_FALSE(alive);
}

}  // namespace
}  // namespace gr
