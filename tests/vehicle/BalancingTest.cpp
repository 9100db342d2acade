// Balancing vehicles: the one-wheeler's gain ramp and its world-up law, the
// single-wheeled vehicle's law only on the ground.
#include <gtest/gtest.h>

#include <cmath>

#include "vehicle/OneWheeler.h"
#include "vehicle/SingleWheeledVehicle.h"
#include "vehicle/VehicleScene.h"

namespace gr {
namespace {

using BalancingTest = test::VehicleScene;

// Degrees from upright, -180 to 180.
float tilt(const Vehicle& v) {
    // Adding 540 (360 + 180) before the remainder keeps it from going negative for rotations down
    // to -540: 350 gives 890, remainder 170, tilt -10. Exactly 180 comes out as -180.
    const float r = std::fmod(v.rb->rotation() + 540.0f, 360.0f) - 180.0f;
    return r;
}

TEST_F(BalancingTest, AOneWheelerWithoutAHookStandsUpAgainstWorldUpOnceItHasLanded) {
    planet({0, -10.0f}, 9.0f);
    auto& v = vehicle<OneWheeler>({0, -0.1f}, {0.0f}, 25.0f);
    // A straight ramp from 0 to 1, so the gain starts at nothing and must have reached
    // MaxRotationSpeed by the end of the steps.
    v.curve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(v.CurrentRotationSpeed, 0.0f);
    steps(100);
    EXPECT_FALSE(v.busy);
    EXPECT_EQ(v.CurrentRotationSpeed, v.MaxRotationSpeed);
    EXPECT_NEAR(tilt(v), 0.0f, 2.0f);
}

TEST_F(BalancingTest, AOneWheelerThatNeverLandedHasNoGainAndKeepsItsTilt) {
    // Without gravity or ground the vehicle never lands, so the ramp never starts and the 25
    // degrees stay.
    Physics2D::setGravity({0, 0});
    auto& v = vehicle<OneWheeler>({0, 0}, {0.0f}, 25.0f);
    v.curve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    steps(50);
    EXPECT_EQ(v.CurrentRotationSpeed, 0.0f);
    EXPECT_NEAR(tilt(v), 25.0f, 0.5f);
}

TEST_F(BalancingTest, AOneWheelerLyingOnItsRoofNeverTimesOut) {
    // A short limit, so that a timeout would have every chance to come within the sixty steps.
    properties.secondsForOverturn = 0.2f;
    planet({0, 0}, 3.0f);
    auto& v = vehicle<OneWheeler>({0, 3.4f}, {}, 180.0f);
    int started = 0, timeouts = 0;
    Subscriptions subs;
    subs += v.OnOverturnStarted.subscribe([&](const Collision2D&) { ++started; });
    subs += v.OnOverturnTimeout.subscribe([&] { ++timeouts; });
    steps(60);
    EXPECT_EQ(timeouts, 0);
    // The flag alternates from one examined contact to the next.
    EXPECT_GT(started, 10);
}

TEST_F(BalancingTest, ASingleWheeledVehicleInTheAirKeepsItsSpin) {
    Physics2D::setGravity({0, 0});
    auto& v = vehicle<SingleWheeledVehicle>({0, 0}, {0.0f});
    // Drag is taken off the body and the wheel, so any loss of spin would have to come from the
    // balancing law.
    v.rb->setAngularDrag(0.0f);
    v.wheels[0].wheelBody->setAngularDrag(0.0f);
    v.rb->setAngularVelocity(90.0f);
    steps(10);
    EXPECT_FALSE(v.WheelOnGround());
    EXPECT_FALSE(v.lastCollision.has_value());
    EXPECT_NEAR(v.rb->angularVelocity(), 90.0f, 10.0f);
}

TEST_F(BalancingTest, ASingleWheeledVehicleOnTheGroundTurnsTowardsTheSurfaceNormal) {
    planet({0, -10.0f}, 9.0f);
    // The planet's centre is straight below, so the surface normal points up and the 10 degree
    // tilt must go to about 0.
    auto& v = vehicle<SingleWheeledVehicle>({0, -0.1f}, {0.0f}, 10.0f);
    v.maxStabilizationForce = 3000.0f;
    v.rb->setAngularDrag(5.0f);
    steps(150);
    EXPECT_TRUE(v.WheelOnGround());
    ASSERT_TRUE(v.lastCollision.has_value());
    EXPECT_NEAR(tilt(v), 0.0f, 3.0f);
}

}  // namespace
}  // namespace gr
