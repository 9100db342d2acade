// Wheels and ground contact: the landed count and its any / all edges, the
// ground test (planet layer, tyre only), hooking pauses on game time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Errors.h"
#include "vehicle/VehicleScene.h"

namespace gr {
namespace {

using WheelsTest = test::VehicleScene;

// What a wheel set raised, as letters: "a" landed with any wheel, "A" with
// all, "o" took off with any, "O" with all, "s" stayed.
struct EdgeLog {
    std::string events;
    Subscriptions subs;
    explicit EdgeLog(Wheels& w) {
        subs += w.OnLandedWithAnyWheel.subscribe([this](const Collision2D&) { events += 'a'; });
        subs += w.OnLandedWithAllWheels.subscribe([this](const Collision2D&) { events += 'A'; });
        subs += w.OnTookOffWithAnyWheel.subscribe([this](const Collision2D&) { events += 'o'; });
        subs += w.OnTookOffWithAllWheels.subscribe([this](const Collision2D&) { events += 'O'; });
        subs += w.OnStayWithAnyWheel.subscribe([this](const Collision2D&) { events += 's'; });
    }
};

struct CountCase {
    const char* name;
    int wheels;
    // Wheel events in order: "L0" wheel 0 landed, "T1" wheel 1 took off, "S0" wheel 0 stayed.
    std::vector<std::string> steps;
    std::string raised;
    int landed;
};

class WheelCounting : public test::VehicleScene, public ::testing::WithParamInterface<CountCase> {};

TEST_P(WheelCounting, CountsLandingsAndRaisesTheEdges) {
    const CountCase& c = GetParam();
    Physics2D::setGravity({0, 0});
    std::vector<float> offsets;
    for (int i = 0; i < c.wheels; ++i) offsets.push_back(-0.7f + 1.4f * static_cast<float>(i));
    Vehicle& v = vehicle({0, 0}, offsets);
    EXPECT_EQ(v.wheels.count, c.wheels);
    EdgeLog log(v.wheels);
    std::vector<Collision2D> contacts(c.steps.size());
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        Wheel& wheel = v.wheels[c.steps[i][1] - '0'];
        const Collision2D& contact = contacts[i];
        switch (c.steps[i][0]) {
            case 'L': wheel.OnWheelLand.invoke(contact); break;
            case 'T': wheel.OnWheelTakeoff.invoke(contact); break;
            default: wheel.OnWheelStay.invoke(contact); break;
        }
    }
    EXPECT_EQ(log.events, c.raised);
    EXPECT_EQ(v.wheels.landedWheelsCount, c.landed);
    EXPECT_EQ(v.wheels.AnyWheelOnGround(), c.landed > 0);
    EXPECT_EQ(v.wheels.AllWheelOnGround(), c.landed == c.wheels);
    EXPECT_EQ(v.wheels.NoneWheelsOnGround(), c.landed == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, WheelCounting,
    ::testing::Values(CountCase{"TwoWheelsLandOneAfterTheOther", 2, {"L0", "L1"}, "aaA", 2},
                      CountCase{"TwoWheelsTakeOffOneAfterTheOther", 2, {"L0", "L1", "T1", "T0"}, "aaAooO", 0},
                      CountCase{"OneWheelRaisesAnyAndAllTogether", 1, {"L0", "T0", "L0"}, "aAoOaA", 1},
                      CountCase{"StaysChangeNothingWhileTheCountIsSound", 2, {"L0", "S0", "S0"}, "ass", 1},
                      // Wheel 0 left one planet while still on another (no landing on
                      // the way back), then took off: the count went below zero.
                      CountCase{"AStayRepairsANegativeCount", 2, {"L0", "T0", "T0", "S0"}, "aoOos", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WheelsTest, TheAllWheelsLandingCarriesTheLastWheelsContact) {
    Physics2D::setGravity({0, 0});
    Vehicle& v = vehicle({0, 0}, {-0.7f, 0.7f});
    const Collision2D* seen = nullptr;
    Subscription s = v.wheels.OnLandedWithAllWheels.subscribe([&](const Collision2D& c) { seen = &c; });
    Collision2D first, second;
    v.wheels[1].OnWheelLand.invoke(first);
    v.wheels[0].OnWheelLand.invoke(second);
    EXPECT_EQ(seen, &second);
    EXPECT_THROW(v.wheels[2], ArgumentOutOfRangeError);
    EXPECT_THROW(v.wheels[-1], ArgumentOutOfRangeError);
}

struct GroundCase {
    const char* name;
    int groundLayer;
    // The wheel object also carries a box under its tyre that reaches the
    // ground first, and the tyre never touches it.
    bool boxUnderTyre;
    bool lands;
};

class WheelGround : public test::VehicleScene, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(WheelGround, OnlyTheTyreOnAPlanetCountsAsGround) {
    const GroundCase& c = GetParam();
    planet({0, -10.0f}, 9.0f, c.groundLayer, "Ground");
    Vehicle& v = vehicle({0, -0.05f}, {0.0f});
    Wheel& wheel = v.wheels[0];
    if (c.boxUnderTyre) {
        auto* box = wheel.gameObject().AddComponent<BoxCollider2D>();
        box->setSize({0.2f, 0.2f});
        box->setOffset({0.0f, -0.45f});
    }
    EdgeLog log(v.wheels);
    steps(40);
    EXPECT_EQ(wheel.wheelOnGround, c.lands);
    EXPECT_EQ(log.events.substr(0, 2), c.lands ? "aA" : "");
    EXPECT_EQ(v.wheels.landedWheelsCount, c.lands ? 1 : 0);

    // Lifted off: the take-off edges, only after a landing.
    v.rb->setPosition({0, 5});
    wheel.wheelBody->setPosition({0, 4.5f});
    steps(2);
    EXPECT_FALSE(wheel.wheelOnGround);
    EXPECT_EQ(v.wheels.landedWheelsCount, 0);
    EXPECT_EQ(log.events.find("oO") != std::string::npos, c.lands);
}

INSTANTIATE_TEST_SUITE_P(Contacts, WheelGround,
                         ::testing::Values(GroundCase{"TyreOnAPlanet", Layers::PLANET, false, true},
                                           GroundCase{"TyreOnSomethingElse", Layers::HAZARD, false, false},
                                           GroundCase{"OtherColliderOfTheWheelOnAPlanet", Layers::PLANET, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WheelsTest, HookingComesBackAfterItsSecondsOfGameTimeNotWhilePaused) {
    Physics2D::setGravity({0, 0});
    Vehicle& v = vehicle({0, 0}, {0.0f});
    Wheel& wheel = v.wheels[0];
    wheel.DisableHookingFor(0.3f);
    EXPECT_FALSE(wheel.canHook);
    Time::setTimeScale(0.0f);
    steps(60);  // 1.2 s of frames, no game time
    EXPECT_FALSE(wheel.canHook);
    Time::setTimeScale(1.0f);
    steps(14);  // 0.28 s
    EXPECT_FALSE(wheel.canHook);
    steps(2);
    EXPECT_TRUE(wheel.canHook);

    // Overlapping waits are not merged: the first to end allows hooking.
    wheel.DisableHookingFor(0.3f);
    steps(5);
    wheel.DisableHookingFor(0.5f);
    steps(11);
    EXPECT_TRUE(wheel.canHook);
}

}  // namespace
}  // namespace gr
