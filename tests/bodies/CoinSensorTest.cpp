// Every shipped vehicle carries a coin sensor: driving round a planet, a coin
// that hangs a little above its road is drawn in and paid, while one high
// over the road stays where it is. The sensor weighs nothing: the body turns
// as it did without it.
#include <gtest/gtest.h>

#include <cmath>

#include "bodies/Coin.h"
#include "level/CollectableProperties.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Rigidbody2D.h"
#include "vehicle/ShippedVehicles.h"
#include "vehicle/VehicleProperties.h"

namespace gr {
namespace {

struct SensorCase {
    const char* vehicle;
    // Motor speed the driver holds, degrees per second (negative drives left).
    float speed;
};

// Each shipped vehicle, driven at a speed it holds on the road.
constexpr SensorCase SHIPPED[] = {{"vehicle-rover", -600.0f},
                                  {"vehicle-buggy", 700.0f},
                                  {"vehicle-monster", -500.0f},
                                  {"vehicle-onewheeler", 600.0f},
                                  {"vehicle-unicycle", -500.0f}};

// A coin as the level lays one: a picture and a trigger circle on the
// collectable layer, `height` above the planet's surface at `degrees`.
Coin& layCoin(const CoinProperties& record, float surface, float height, float degrees) {
    const float a = degrees * 3.14159265f / 180.0f;
    const float r = surface + height;
    GameObject* go = GameObject::Create("Coin");
    go->setLayer(Layers::COLLECTABLE);
    go->transform().setPosition({-std::sin(a) * r, std::cos(a) * r});
    go->AddComponent<SpriteRenderer>();
    auto* trigger = go->AddComponent<CircleCollider2D>();
    trigger->setIsTrigger(true);
    trigger->setRadius(0.4f);
    auto* coin = go->AddComponent<Coin>();
    coin->properties = &record;
    coin->collider = trigger;
    return *coin;
}

void driveByTwoCoins(const SensorCase& c) {
    Engine engine;
    test::ShippedVehicles world(engine);
    ASSERT_TRUE(world.content);
    Planet& planet = world.planet("planet-rock", {0, 0}, 1.2f);
    const float surface = planet.surfaceCollider->radius() * 1.2f;
    Vehicle& vehicle = world.spawn(c.vehicle, {0, surface + 1.2f});
    world.hookWheels(vehicle);
    engine.tick(Time::fixedDeltaTime());
    world.arm(vehicle);

    CoinProperties record;
    record.name = "coin";
    record.worth = 3;
    int earned = 0;
    Subscriptions subs;
    subs += Coin::OnCoinsEarned.subscribe([&](std::int32_t worth) { earned += worth; });
    // Ahead on the road, counter-clockwise when driving left: one above the
    // driver's head (out of reach of every solid part), one far above.
    const float ahead = c.speed < 0.0f ? 40.0f : -40.0f;
    const Coin& near = layCoin(record, surface, 2.6f, ahead);
    const Coin& far = layCoin(record, surface, 7.0f, ahead);
    const Ref<const Coin> nearRef(&near);
    const Vector3 farAt = far.transform().position();

    const float torque = vehicle.vehicleProperties->maxMotorTorque;
    for (int i = 0; i < 400; ++i) {
        vehicle.SetSpeed(i < 50 ? 0.0f : c.speed, torque);
        engine.tick(Time::fixedDeltaTime());
    }
    EXPECT_TRUE(!nearRef || nearRef->isCollected()) << "the near coin was not picked up";
    EXPECT_EQ(earned, record.worth);
    EXPECT_FALSE(far.isCollected());
    EXPECT_EQ(far.transform().position(), farAt);
}

TEST(CoinSensor, EveryShippedVehicleDrawsInACoinNearTheRoadAndLeavesOneHighAbove) {
    for (const SensorCase& c : SHIPPED) {
        SCOPED_TRACE(c.vehicle);
        driveByTwoCoins(c);
    }
}

TEST(CoinSensorMass, ATriggerOnABodyLeavesItsTurningAsTheSolidShapesMakeIt) {
    Engine engine;
    Physics2D::setGravity({0.0f, 0.0f});
    auto makeBody = [](bool withSensor) {
        GameObject* go = GameObject::Create("Body");
        auto* rb = go->AddComponent<Rigidbody2D>();
        rb->setMass(10.0f);
        go->AddComponent<BoxCollider2D>()->setSize({2.0f, 1.0f});
        if (withSensor) {
            GameObject& child = go->CreateChild("Sensor");
            auto* sensor = child.AddComponent<CircleCollider2D>();
            sensor->setIsTrigger(true);
            sensor->setRadius(2.5f);
            sensor->setOffset({1.0f, 0.0f});
        }
        return rb;
    };
    Rigidbody2D* plain = makeBody(false);
    Rigidbody2D* sensed = makeBody(true);
    engine.tick(Time::fixedDeltaTime());
    EXPECT_NEAR(sensed->centerOfMass().x, plain->centerOfMass().x, 1e-5f);
    // The same kick off the body's corner turns both alike.
    for (Rigidbody2D* rb : {plain, sensed}) {
        rb->AddForceAtPosition({0.0f, 5.0f}, rb->position() + Vector2{1.0f, 0.5f}, ForceMode2D::Impulse);
    }
    engine.tick(Time::fixedDeltaTime());
    EXPECT_GT(plain->angularVelocity(), 1.0f);
    EXPECT_NEAR(sensed->angularVelocity(), plain->angularVelocity(), 1e-3f);
}

}  // namespace
}  // namespace gr
