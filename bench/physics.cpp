// One physics step of a busy level, through our physics layer and through
// raw Box2D built the same way: 20 static planets and 200 vehicles, each a
// box body with two wheels on sprung, motor-driven wheel joints. Every step
// each body is pulled towards its planet and every motor is set, as the game
// does. The goal: our step within 1.2x of raw Box2D.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Joint2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/AllocationCounter.h"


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

// ---------------------------------------------------------------- raw Box2D

class RawLevel {
public:
    explicit RawLevel(const Scene& scene) : world_(b2Vec2(0.0f, 0.0f)) {
        for (const Planet& p : scene.planets) {
            b2BodyDef def;
            def.position = p.centre;
            b2CircleShape shape;
            shape.m_radius = p.radius;
            world_.CreateBody(&def)->CreateFixture(&shape, 1.0f);
        }
        for (const Vehicle& v : scene.vehicles) {
            const b2Vec2 centre = scene.planets[static_cast<std::size_t>(v.planet)].centre;
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = v.position;
            def.angle = v.angle;
            def.angularDamping = 0.05f;
            b2PolygonShape hull;
            hull.SetAsBox(CHASSIS_HX, CHASSIS_HY);
            b2Body* chassis = makeRawBody(world_, def, hull, CHASSIS_MASS);
            bodies_.push_back({chassis, centre});
            for (const b2Vec2& anchor : WHEEL_ANCHORS) {
                b2BodyDef wd = def;
                wd.position = chassis->GetWorldPoint(anchor);
                b2CircleShape tyre;
                tyre.m_radius = WHEEL_RADIUS;
                b2Body* wheel = makeRawBody(world_, wd, tyre, WHEEL_MASS);
                bodies_.push_back({wheel, centre});
                b2WheelJointDef jd;
                jd.bodyA = chassis;
                jd.bodyB = wheel;
                jd.localAnchorA = anchor;
                jd.localAnchorB.SetZero();
                jd.localAxisA.Set(0.0f, 1.0f);
                jd.enableMotor = true;
                jd.maxMotorTorque = MOTOR_TORQUE;
                b2LinearStiffness(jd.stiffness, jd.damping, 4.0f, 0.7f, chassis, wheel);
                joints_.push_back(static_cast<b2WheelJoint*>(world_.CreateJoint(&jd)));
            }
        }
        for (int i = 0; i < SETTLE_STEPS; ++i) step();
    }

    void step() {
        for (const Pulled& p : bodies_) {
            b2Vec2 d = p.towards - p.body->GetPosition();
            d.Normalize();
            p.body->ApplyForceToCenter(PULL * p.body->GetMass() * d, true);
        }
        for (b2WheelJoint* j : joints_) j->SetMotorSpeed(-MOTOR_SPEED * (PI / 180.0f));
        world_.Step(DT, 8, 3);
    }
    int contacts() const { return world_.GetContactCount(); }

private:
    struct Pulled {
        b2Body* body;
        b2Vec2 towards;
    };
    b2World world_;
    std::vector<Pulled> bodies_;
    std::vector<b2WheelJoint*> joints_;
};

// ---------------------------------------------------------------- our layer

class OurLevel {
public:
    explicit OurLevel(const Scene& scene) {
        using namespace gr;
        Physics2D::setGravity({0.0f, 0.0f});
        for (const Planet& p : scene.planets) {
            GameObject& go = *GameObject::Create("Planet");
            go.transform().setPosition({p.centre.x, p.centre.y});
            go.AddComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Static);
            go.AddComponent<CircleCollider2D>()->setRadius(p.radius);
        }
        for (const Vehicle& v : scene.vehicles) {
            const b2Vec2 c = scene.planets[static_cast<std::size_t>(v.planet)].centre;
            const Vector2 centre{c.x, c.y};
            GameObject& chassis = *GameObject::Create("Vehicle");
            chassis.transform().SetPositionAndRotation({v.position.x, v.position.y}, v.angle * (180.0f / PI));
            auto* rb = chassis.AddComponent<Rigidbody2D>();
            rb->setMass(CHASSIS_MASS);
            chassis.AddComponent<BoxCollider2D>()->setSize({2.0f * CHASSIS_HX, 2.0f * CHASSIS_HY});
            bodies_.push_back({rb, centre});
            for (const b2Vec2& anchor : WHEEL_ANCHORS) {
                GameObject& wheel = *GameObject::Create("Wheel");
                wheel.transform().SetPositionAndRotation(chassis.transform().TransformPoint({anchor.x, anchor.y}),
                                                         v.angle * (180.0f / PI));
                auto* wb = wheel.AddComponent<Rigidbody2D>();
                wb->setMass(WHEEL_MASS);
                wheel.AddComponent<CircleCollider2D>()->setRadius(WHEEL_RADIUS);
                bodies_.push_back({wb, centre});
                auto* joint = chassis.AddComponent<WheelJoint2D>();
                joint->setConnectedBody(wb);
                joint->setAnchor({anchor.x, anchor.y});
                joint->setSuspension({0.7f, 4.0f, 90.0f});
                joint->setMotor({0.0f, MOTOR_TORQUE});
                joints_.push_back(joint);
            }
        }
        world_ = &PhysicsWorld::current();
        for (int i = 0; i < SETTLE_STEPS; ++i) step();
    }

    void step() {
        for (const Pulled& p : bodies_) {
            p.body->AddForce((p.towards - p.body->position()).normalized() * (PULL * p.body->mass()));
        }
        for (gr::WheelJoint2D* j : joints_) j->setMotor({MOTOR_SPEED, MOTOR_TORQUE});
        world_->step(DT);
    }
    int contacts() const { return world_->box2d().GetContactCount(); }
    std::size_t pairs() const { return world_->contacts().pairCount(); }

private:
    struct Pulled {
        gr::Rigidbody2D* body;
        gr::Vector2 towards;
    };
    gr::Engine engine_;
    gr::PhysicsWorld* world_ = nullptr;
    std::vector<Pulled> bodies_;
    std::vector<gr::WheelJoint2D*> joints_;
};

// CPU time of this thread: what the other programs on the machine take
// does not count.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double rawSecondsPerStep = 0.0;
double ourSecondsPerStep = 0.0;

void BM_RawBox2D(benchmark::State& state) {
    RawLevel level(makeScene());
    for (auto _ : state) level.step();
    state.counters["contacts"] = level.contacts();
}

void BM_OurLayer(benchmark::State& state) {
    OurLevel level(makeScene());
    const long allocatedBefore = gr::bench::allocationCount();
    for (auto _ : state) level.step();
    state.counters["allocs_per_step"] =
        static_cast<double>(gr::bench::allocationCount() - allocatedBefore) / static_cast<double>(state.iterations());
    state.counters["contacts"] = level.contacts();
    state.counters["pairs"] = static_cast<double>(level.pairs());
}

// Both worlds stepped in turn, a short run of steps each, so a busy machine
// slows both alike while each run still finds its own data in the caches:
// the figures the goal is judged by. One iteration is one run of each.
constexpr int STEPS_PER_TURN = 20;

void BM_BothInTurn(benchmark::State& state) {
    const Scene scene = makeScene();
    RawLevel raw(scene);
    OurLevel ours(scene);
    double rawTime = 0.0, ourTime = 0.0;
    for (auto _ : state) {
        const double t0 = threadSeconds();
        for (int i = 0; i < STEPS_PER_TURN; ++i) raw.step();
        const double t1 = threadSeconds();
        for (int i = 0; i < STEPS_PER_TURN; ++i) ours.step();
        ourTime += threadSeconds() - t1;
        rawTime += t1 - t0;
    }
    const auto n = static_cast<double>(state.iterations()) * STEPS_PER_TURN;
    rawSecondsPerStep = rawTime / n;
    ourSecondsPerStep = ourTime / n;
    state.counters["raw_us"] = rawSecondsPerStep * 1e6;
    state.counters["ours_us"] = ourSecondsPerStep * 1e6;
    state.counters["ratio"] = ourSecondsPerStep / rawSecondsPerStep;
}

}  // namespace

BENCHMARK(BM_RawBox2D)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_OurLayer)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_BothInTurn)->Unit(benchmark::kMicrosecond)->MinTime(4.0);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (rawSecondsPerStep > 0.0 && ourSecondsPerStep > 0.0) {
        std::printf("stepped in turn: raw Box2D %.1f us, our layer %.1f us, ratio %.3f (goal: at most 1.2)\n",
                    rawSecondsPerStep * 1e6, ourSecondsPerStep * 1e6, ourSecondsPerStep / rawSecondsPerStep);
    }
    return 0;
}
