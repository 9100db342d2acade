// One physics step of a busy level, through our physics layer and through
// raw Box2D built the same way: 20 static planets and 200 vehicles, each a
// box body with two wheels on sprung, motor-driven wheel joints. Every step
// each body is pulled towards its planet and every motor is set, as the game
// does. The goal: our step within 1.2x of raw Box2D.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Joint2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

namespace {

constexpr int PLANETS = 20;
constexpr int VEHICLES = 200;
constexpr float DT = 0.02f;
constexpr float PULL = 25.0f;
constexpr float MOTOR_SPEED = 240.0f;  // degrees per second
constexpr float MOTOR_TORQUE = 40.0f;
constexpr int SETTLE_STEPS = 100;
constexpr float PI = 3.14159265f;

struct Planet {
    b2Vec2 centre;
    float radius;
};

struct Vehicle {
    int planet;
    b2Vec2 position;
    float angle;  // radians
};

struct Scene {
    std::vector<Planet> planets;
    std::vector<Vehicle> vehicles;
};

Scene makeScene() {
    Scene s;
    for (int i = 0; i < PLANETS; ++i) {
        s.planets.push_back(
            {{static_cast<float>(i % 5) * 24.0f, static_cast<float>(i / 5) * 24.0f}, 3.0f + static_cast<float>(i % 3)});
    }
    for (int i = 0; i < VEHICLES; ++i) {
        const Planet& p = s.planets[static_cast<std::size_t>(i % PLANETS)];
        const float around = 2.0f * PI * static_cast<float>(i / PLANETS) / (VEHICLES / PLANETS);
        const b2Vec2 up(std::cos(around), std::sin(around));
        s.vehicles.push_back({i % PLANETS, p.centre + (p.radius + 1.2f) * up, around - 0.5f * PI});
    }
    return s;
}

// Chassis-local wheel anchors, and the sizes.
const b2Vec2 WHEEL_ANCHORS[2] = {{-0.7f, -0.45f}, {0.7f, -0.45f}};
constexpr float CHASSIS_HX = 1.0f, CHASSIS_HY = 0.3f, WHEEL_RADIUS = 0.35f;
constexpr float CHASSIS_MASS = 1.0f, WHEEL_MASS = 0.2f;

// A dynamic body with one shape and a set mass, as our layer makes them.
b2Body* makeRawBody(b2World& world, const b2BodyDef& def, const b2Shape& shape, float mass) {
    b2Body* body = world.CreateBody(&def);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = 1.0f;
    fixture.friction = 0.4f;
    body->CreateFixture(&fixture);
    b2MassData md;
    body->GetMassData(&md);
    md.I *= mass / md.mass;
    md.mass = mass;
    body->SetMassData(&md);
    return body;
}

double rawSecondsPerStep = 0.0;
double ourSecondsPerStep = 0.0;

// ---------------------------------------------------------------- raw Box2D

void BM_RawBox2D(benchmark::State& state) {
    const Scene scene = makeScene();
    b2World world(b2Vec2(0.0f, 0.0f));
    for (const Planet& p : scene.planets) {
        b2BodyDef def;
        def.position = p.centre;
        b2CircleShape shape;
        shape.m_radius = p.radius;
        world.CreateBody(&def)->CreateFixture(&shape, 1.0f);
    }
    struct Pulled {
        b2Body* body;
        b2Vec2 towards;
    };
    std::vector<Pulled> bodies;
    std::vector<b2WheelJoint*> joints;
    for (const Vehicle& v : scene.vehicles) {
        const b2Vec2 centre = scene.planets[static_cast<std::size_t>(v.planet)].centre;
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = v.position;
        def.angle = v.angle;
        def.angularDamping = 0.05f;
        b2PolygonShape hull;
        hull.SetAsBox(CHASSIS_HX, CHASSIS_HY);
        b2Body* chassis = makeRawBody(world, def, hull, CHASSIS_MASS);
        bodies.push_back({chassis, centre});
        for (const b2Vec2& anchor : WHEEL_ANCHORS) {
            b2BodyDef wd = def;
            wd.position = chassis->GetWorldPoint(anchor);
            b2CircleShape tyre;
            tyre.m_radius = WHEEL_RADIUS;
            b2Body* wheel = makeRawBody(world, wd, tyre, WHEEL_MASS);
            bodies.push_back({wheel, centre});
            b2WheelJointDef jd;
            jd.bodyA = chassis;
            jd.bodyB = wheel;
            jd.localAnchorA = anchor;
            jd.localAnchorB.SetZero();
            jd.localAxisA.Set(0.0f, 1.0f);
            jd.enableMotor = true;
            jd.maxMotorTorque = MOTOR_TORQUE;
            b2LinearStiffness(jd.stiffness, jd.damping, 4.0f, 0.7f, chassis, wheel);
            joints.push_back(static_cast<b2WheelJoint*>(world.CreateJoint(&jd)));
        }
    }
    const auto oneStep = [&] {
        for (const Pulled& p : bodies) {
            b2Vec2 d = p.towards - p.body->GetPosition();
            d.Normalize();
            p.body->ApplyForceToCenter(PULL * p.body->GetMass() * d, true);
        }
        for (b2WheelJoint* j : joints) j->SetMotorSpeed(-MOTOR_SPEED * (PI / 180.0f));
        world.Step(DT, 8, 3);
    };
    for (int i = 0; i < SETTLE_STEPS; ++i) oneStep();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) oneStep();
    rawSecondsPerStep = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                        static_cast<double>(state.iterations());
    state.counters["contacts"] = world.GetContactCount();
}

// ---------------------------------------------------------------- our layer

void BM_OurLayer(benchmark::State& state) {
    using namespace gr;
    const Scene scene = makeScene();
    Engine engine;
    Physics2D::setGravity({0.0f, 0.0f});
    for (const Planet& p : scene.planets) {
        GameObject& go = *GameObject::Create("Planet");
        go.transform().setPosition({p.centre.x, p.centre.y});
        go.AddComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Static);
        go.AddComponent<CircleCollider2D>()->setRadius(p.radius);
    }
    struct Pulled {
        Rigidbody2D* body;
        Vector2 towards;
    };
    std::vector<Pulled> bodies;
    std::vector<WheelJoint2D*> joints;
    for (const Vehicle& v : scene.vehicles) {
        const b2Vec2 c = scene.planets[static_cast<std::size_t>(v.planet)].centre;
        const Vector2 centre{c.x, c.y};
        GameObject& chassis = *GameObject::Create("Vehicle");
        chassis.transform().SetPositionAndRotation({v.position.x, v.position.y}, v.angle * (180.0f / PI));
        auto* rb = chassis.AddComponent<Rigidbody2D>();
        rb->setMass(CHASSIS_MASS);
        chassis.AddComponent<BoxCollider2D>()->setSize({2.0f * CHASSIS_HX, 2.0f * CHASSIS_HY});
        bodies.push_back({rb, centre});
        for (const b2Vec2& anchor : WHEEL_ANCHORS) {
            GameObject& wheel = *GameObject::Create("Wheel");
            wheel.transform().SetPositionAndRotation(chassis.transform().TransformPoint({anchor.x, anchor.y}),
                                                     v.angle * (180.0f / PI));
            auto* wb = wheel.AddComponent<Rigidbody2D>();
            wb->setMass(WHEEL_MASS);
            wheel.AddComponent<CircleCollider2D>()->setRadius(WHEEL_RADIUS);
            bodies.push_back({wb, centre});
            auto* joint = chassis.AddComponent<WheelJoint2D>();
            joint->setConnectedBody(wb);
            joint->setAnchor({anchor.x, anchor.y});
            joint->setSuspension({0.7f, 4.0f, 90.0f});
            joint->setMotor({0.0f, MOTOR_TORQUE});
            joints.push_back(joint);
        }
    }
    PhysicsWorld& world = PhysicsWorld::current();
    const auto oneStep = [&] {
        for (const Pulled& p : bodies) {
            p.body->AddForce((p.towards - p.body->position()).normalized() * (PULL * p.body->mass()));
        }
        for (WheelJoint2D* j : joints) j->setMotor({MOTOR_SPEED, MOTOR_TORQUE});
        world.step(DT);
    };
    for (int i = 0; i < SETTLE_STEPS; ++i) oneStep();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) oneStep();
    ourSecondsPerStep = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                        static_cast<double>(state.iterations());
    state.counters["contacts"] = world.box2d().GetContactCount();
    state.counters["pairs"] = static_cast<double>(world.contacts().pairCount());
}

}  // namespace

BENCHMARK(BM_RawBox2D)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_OurLayer)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (rawSecondsPerStep > 0.0 && ourSecondsPerStep > 0.0) {
        std::printf("raw Box2D step: %.1f us, our step: %.1f us, ratio %.3f (goal: at most 1.2)\n",
                    rawSecondsPerStep * 1e6, ourSecondsPerStep * 1e6, ourSecondsPerStep / rawSecondsPerStep);
    }
    return 0;
}
