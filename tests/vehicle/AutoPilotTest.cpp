// The home screen's autopilot on the shipped rover and the home planet
// under world gravity: it drives round and round with the swinging speed,
// hooks wheels to planets only, and after letting go keeps the wheels
// unhooked for a moment.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

#include "level/Layers.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/physics/Physics2D.h"
#include "vehicle/AutoPilot.h"
#include "vehicle/ShippedVehicles.h"
#include "vehicle/VehicleController.h"

namespace gr {
namespace {

constexpr float FRAME = 1.0f / 60.0f;

class AutoPilotTest : public ::testing::Test {
protected:
    Engine engine;
    test::ShippedVehicles world{engine};
    float surface = 0.0f;
    Vehicle* rover = nullptr;
    VehicleController* controller = nullptr;
    AutoPilot* pilot = nullptr;

    // The home planet (no pull of its own: world gravity holds the vehicle)
    // with the rover dropped on top, as the home screen builds them.
    void SetUp() override {
        ASSERT_TRUE(world.content);
        Planet& planet = world.planet("planet-grass", {0, 0}, 1.05f);
        world.gravity->planets.clear();
        surface = planet.surfaceCollider->radius() * 1.05f;
        rover = &world.spawn("vehicle-rover", {0, surface + 1.0f});
        controller = GameObject::Create("Controller")->AddComponent<VehicleController>();
        controller->SetVehicle(rover);
        pilot = GameObject::Create("Auto Pilot")->AddComponent<AutoPilot>();
        pilot->vehicleController = controller;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick(FRAME);
    }
    float angle() const {
        const Vector2 p = rover->rb->position();
        return std::atan2(p.y, p.x) * 180.0f / std::numbers::pi_v<float>;
    }
};

TEST_F(AutoPilotTest, TheSetPointRestsAtHalfAndSwingsToTheTopWhileTheSineIsAboveAHalf) {
    constexpr float PI = std::numbers::pi_v<float>;
    struct Case {
        float seconds;
        float speed;
    };
    for (const Case c : {Case{0.0f, 300.0f}, Case{PI / 6.0f, 300.0f}, Case{PI / 2.0f, 600.0f},
                         Case{PI / 2.0f + 2.0f * PI, 600.0f}, Case{PI, 300.0f}, Case{1.5f * PI, 300.0f}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_NEAR(AutoPilot::SwingingSpeed(c.seconds), c.speed, 0.01f);
    }
    EXPECT_NEAR(AutoPilot::SwingingSpeed(PI / 3.0f), std::sin(PI / 3.0f) * 600.0f, 0.01f);
}

TEST_F(AutoPilotTest, DrivesRoundAndRoundThePlanetOnItsWheels) {
    frames(1);
    EXPECT_EQ(Physics2D::gravity(), AutoPilot::GRAVITY);
    float travelled = 0.0f;
    float last = angle();
    float farthest = 0.0f;
    int noseFirst = 0;
    int moving = 0;
    for (int i = 0; i < 60 * 20; ++i) {
        frames(1);
        float step = angle() - last;
        if (step > 180.0f) step -= 360.0f;
        if (step < -180.0f) step += 360.0f;
        travelled += step;
        last = angle();
        if (i > 60) {
            EXPECT_TRUE(rover->wheels.AnyWheelOnGround()) << "at " << i << " frames";
            farthest = std::max(farthest, rover->rb->position().magnitude() - surface);
            const Vector2 v = rover->rb->velocity();
            const Vector3 nose = rover->transform().right();
            if (v.magnitude() > 0.5f) {
                ++moving;
                if (v.x * nose.x + v.y * nose.y > 0.0f) ++noseFirst;
            }
        }
    }
    // Forwards, as a player drives: nose first, so clockwise round the planet.
    EXPECT_LT(travelled, -1.5f * 360.0f) << "a lap and a half in twenty seconds, upside down included";
    EXPECT_GT(noseFirst, moving * 9 / 10) << "the vehicle drives nose first, not in reverse";
    EXPECT_LT(farthest, 1.0f) << "the body stays on the planet";
    for (const auto& wheel : rover->wheels.wheels) EXPECT_TRUE(wheel->distanceJoint->enabled());
}

TEST_F(AutoPilotTest, AWheelOnANonPlanetIsNotHookedAndAnUnhookedOneWaitsATenthOfASecond) {
    std::optional<Collision2D> planetContact;
    Subscription seen = rover->wheels.OnLandedWithAnyWheel.subscribe([&](const Collision2D& c) { planetContact = c; });
    frames(60);
    ASSERT_TRUE(planetContact.has_value());
    Wheel& wheel = rover->wheels[0];
    DistanceJoint2D& hook = *wheel.distanceJoint;

    // The same touch, as if the ground had been some other body: not a planet.
    planetContact->gameObject()->setLayer(Layers::DEFAULT);
    hook.setEnabled(false);
    pilot->TryConnectToPlanet(wheel, *planetContact);
    EXPECT_FALSE(hook.enabled());
    planetContact->gameObject()->setLayer(Layers::PLANET);

    pilot->TryConnectToPlanet(wheel, *planetContact);
    ASSERT_TRUE(hook.enabled());
    EXPECT_NEAR(hook.distance(),
                wheel.circleCollider->radius() + surface - world.content->database().distanceJointOffset, 1e-4f);

    pilot->UnhookWheels(*rover);
    EXPECT_FALSE(hook.enabled());
    frames(3);  // 0.05 s
    wheel.OnWheelLand.invoke(*planetContact);
    EXPECT_FALSE(hook.enabled()) << "no hook again within 0.1 s of letting go";
    frames(4);  // 0.117 s
    wheel.OnWheelLand.invoke(*planetContact);
    EXPECT_TRUE(hook.enabled());

    // In the air there is nothing to let go of.
    for (const auto& w : rover->wheels.wheels) w->distanceJoint->setEnabled(false);
    rover->wheels.landedWheelsCount = 0;
    pilot->UnhookWheels(*rover);
    EXPECT_TRUE(wheel.canHook);
}

}  // namespace
}  // namespace gr
