// The shipped vehicle templates drive on a shipped planet under its gravity.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody2D.h"
#include "vehicle/ShippedVehicles.h"
#include "vehicle/VehicleProperties.h"

namespace gr {
namespace {

struct DriveCase {
    const char* vehicle;
    float speed;
};

class ShippedVehicleDrive : public ::testing::TestWithParam<DriveCase> {};

TEST_P(ShippedVehicleDrive, DrivesAroundAPlanetWithoutHittingTheDriver) {
    const DriveCase c = GetParam();
    Engine engine;
    test::ShippedVehicles world(engine);
    ASSERT_TRUE(world.content);
    const float radius = 4.8f;
    Planet& planet = world.planet("planet-rock", {0, 0}, 1.2f);
    (void)planet;
    Vehicle& vehicle = world.spawn(c.vehicle, {0, radius + 1.2f});
    int driverHits = 0;
    Subscription hit = vehicle.character->OnCharacterHit.subscribe([&] { ++driverHits; });
    world.hookWheels(vehicle);
    engine.tick(Time::fixedDeltaTime());
    world.arm(vehicle);
    const float torque = vehicle.vehicleProperties->maxMotorTorque;
    float travelled = 0.0f;
    float lastAngle = std::atan2(vehicle.rb->position().y, vehicle.rb->position().x);
    for (int i = 0; i < 400; ++i) {
        vehicle.SetSpeed(i < 50 ? 0.0f : c.speed, torque);
        engine.tick(Time::fixedDeltaTime());
        const Vector2 p = vehicle.rb->position();
        const float angle = std::atan2(p.y, p.x);
        float d = angle - lastAngle;
        if (d > 3.14159f) d -= 6.28318f;
        if (d < -3.14159f) d += 6.28318f;
        travelled += d;
        lastAngle = angle;
        if (i % 25 == 0)
            std::printf("%s t=%.2f pos=(%.2f,%.2f) r=%.2f rot=%.1f landed=%d hits=%d w=%.0f js=%.0f\n", c.vehicle, i * 0.02f, p.x, p.y,
                        p.magnitude(), vehicle.rb->rotation(), vehicle.wheels.landedWheelsCount, driverHits,
                        vehicle.wheels[0].wheelBody->angularVelocity(), vehicle.wheels[0].wheelJoint->jointSpeed());
    }
    std::printf("travelled %.2f rad\n", travelled);
    EXPECT_EQ(driverHits, 0);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedVehicleDrive,
                         ::testing::Values(DriveCase{"vehicle-rover", -600.0f}, DriveCase{"vehicle-buggy", 700.0f},
                                           DriveCase{"vehicle-monster", -500.0f},
                                           DriveCase{"vehicle-onewheeler", 600.0f},
                                           DriveCase{"vehicle-unicycle", -500.0f}),
                         [](const auto& info) {
                             std::string n = info.param.vehicle;
                             for (char& ch : n) if (ch == '-') ch = '_';
                             return n;
                         });

}  // namespace
}  // namespace gr
