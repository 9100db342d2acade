// One physics step of a busy level, through our physics layer and through
// raw Box2D holding the same world: 20 static planets with the game's
// surfaces and 200 buggies, each a chassis with two wheels on sprung,
// motor-driven wheel joints, the wheels child objects of the chassis as in
// the vehicle templates. Every chassis and wheel has contact hooks (begin,
// stay, end), as the vehicle and its wheels have in the game; none of them
// reads contact points, as most of the game's hooks do not. Every step each
// body is pulled towards its planet and every motor is set.
//
// The raw side gets the same materials (friction and bounciness on every
// shape, mixed by Box2D as our layer mixes them) and hand-written hooks of
// the same work: a contact listener for begin and end, and a walk over the
// touching contacts after the step for stay.
//
// The headline figure is the median, over short turns of both worlds
// stepped one after the other, of our time over raw Box2D's.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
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
constexpr int SETTLE_STEPS = 100;
constexpr float PI = 3.14159265f;
constexpr int PLANET_LAYER = 1;
constexpr int VEHICLE_LAYER = 2;

// The buggy's parts (content/templates/vehicle-buggy.json), with a box for
// its hull.
constexpr float CHASSIS_HX = 1.2f, CHASSIS_HY = 0.2f, WHEEL_RADIUS = 0.4375f;
constexpr float CHASSIS_MASS = 32.0f, WHEEL_MASS = 6.0f;
constexpr float CHASSIS_ANGULAR_DRAG = 0.5f, WHEEL_ANGULAR_DRAG = 0.05f;
constexpr float MOTOR_TORQUE = 800.0f;
constexpr float SUSPENSION_FREQUENCY = 6.0f, SUSPENSION_DAMPING = 0.5f;
const b2Vec2 WHEEL_ANCHORS[2] = {{-0.703f, -0.344f}, {0.719f, -0.344f}};

struct Material {
    float friction;
    float bounciness;
};
constexpr Material CHASSIS_SURFACE{0.4f, 0.1f};
constexpr Material TYRE_SURFACE{1.2f, 0.1f};
// The planets' surfaces (content/records/materials.json).
constexpr Material PLANET_SURFACES[] = {{0.9f, 0.0f},  {1.0f, 0.0f},  {0.7f, 0.0f},
                                        {0.15f, 0.0f}, {0.5f, 0.05f}, {0.8f, 0.15f}};

struct Planet {
    b2Vec2 centre;
    float radius;
    Material surface;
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
        s.planets.push_back({{static_cast<float>(i % 5) * 24.0f, static_cast<float>(i / 5) * 24.0f},
                             4.0f + static_cast<float>(i % 3),
                             PLANET_SURFACES[static_cast<std::size_t>(i) % std::size(PLANET_SURFACES)]});
    }
    for (int i = 0; i < VEHICLES; ++i) {
        const Planet& p = s.planets[static_cast<std::size_t>(i % PLANETS)];
        const float around = 2.0f * PI * static_cast<float>(i / PLANETS) / (VEHICLES / PLANETS);
        const b2Vec2 up(std::cos(around), std::sin(around));
        s.vehicles.push_back({i % PLANETS, p.centre + (p.radius + 0.9f) * up, around - 0.5f * PI});
    }
    return s;
}

// What the game's vehicle and wheel hooks do with a contact that carries no
// points for them: look at what was touched and keep a count.
struct HookCounts {
    int groundContacts = 0;
    long stays = 0;
    void begin(int otherLayer) {
        if (otherLayer == PLANET_LAYER) ++groundContacts;
    }
    void stay(int otherLayer) {
        if (otherLayer == PLANET_LAYER) ++stays;
    }
    void end(int otherLayer) {
        if (otherLayer == PLANET_LAYER) --groundContacts;
    }
};

// ---------------------------------------------------------------- raw Box2D

// Per body: its layer and, on chassis and wheels, its hooks.
struct RawTag {
    int layer = 0;
    HookCounts* hooks = nullptr;
};

RawTag& tagOf(b2Fixture* f) { return *reinterpret_cast<RawTag*>(f->GetBody()->GetUserData().pointer); }

class RawHooks final : public b2ContactListener {
public:
    void BeginContact(b2Contact* c) override { visit(c, &HookCounts::begin); }
    void EndContact(b2Contact* c) override { visit(c, &HookCounts::end); }
    // After the step: every touching contact stays.
    void stayAll(b2World& world) {
        for (b2Contact* c = world.GetContactList(); c != nullptr; c = c->GetNext()) {
            if (c->IsTouching()) visit(c, &HookCounts::stay);
        }
    }

private:
    static void visit(b2Contact* c, void (HookCounts::*hook)(int)) {
        RawTag& a = tagOf(c->GetFixtureA());
        RawTag& b = tagOf(c->GetFixtureB());
        if (a.hooks != nullptr) (a.hooks->*hook)(b.layer);
        if (b.hooks != nullptr) (b.hooks->*hook)(a.layer);
    }
};

// A dynamic body with one shape and a set mass, as our layer makes them.
b2Body* makeRawBody(b2World& world, const b2BodyDef& def, const b2Shape& shape, const Material& surface, float mass) {
    b2Body* body = world.CreateBody(&def);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = 1.0f;
    fixture.friction = surface.friction;
    fixture.restitution = surface.bounciness;
    body->CreateFixture(&fixture);
    b2MassData md;
    body->GetMassData(&md);
    md.I *= mass / md.mass;
    md.mass = mass;
    body->SetMassData(&md);
    return body;
}

class RawLevel {
public:
    explicit RawLevel(const Scene& scene) : world_(b2Vec2(0.0f, 0.0f)) {
        world_.SetContactListener(&listener_);
        tags_.reserve(static_cast<std::size_t>(PLANETS + 3 * VEHICLES));
        hooks_.resize(static_cast<std::size_t>(3 * VEHICLES));
        for (const Planet& p : scene.planets) {
            b2BodyDef def;
            def.position = p.centre;
            def.userData.pointer = tag(PLANET_LAYER, nullptr);
            b2CircleShape shape;
            shape.m_radius = p.radius;
            b2FixtureDef fixture;
            fixture.shape = &shape;
            fixture.friction = p.surface.friction;
            fixture.restitution = p.surface.bounciness;
            world_.CreateBody(&def)->CreateFixture(&fixture);
        }
        std::size_t hook = 0;
        for (const Vehicle& v : scene.vehicles) {
            const b2Vec2 centre = scene.planets[static_cast<std::size_t>(v.planet)].centre;
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = v.position;
            def.angle = v.angle;
            def.angularDamping = CHASSIS_ANGULAR_DRAG;
            def.userData.pointer = tag(VEHICLE_LAYER, &hooks_[hook++]);
            b2PolygonShape hull;
            hull.SetAsBox(CHASSIS_HX, CHASSIS_HY);
            b2Body* chassis = makeRawBody(world_, def, hull, CHASSIS_SURFACE, CHASSIS_MASS);
            bodies_.push_back({chassis, centre});
            for (const b2Vec2& anchor : WHEEL_ANCHORS) {
                b2BodyDef wd = def;
                wd.position = chassis->GetWorldPoint(anchor);
                wd.angularDamping = WHEEL_ANGULAR_DRAG;
                wd.userData.pointer = tag(VEHICLE_LAYER, &hooks_[hook++]);
                b2CircleShape tyre;
                tyre.m_radius = WHEEL_RADIUS;
                b2Body* wheel = makeRawBody(world_, wd, tyre, TYRE_SURFACE, WHEEL_MASS);
                bodies_.push_back({wheel, centre});
                b2WheelJointDef jd;
                jd.bodyA = chassis;
                jd.bodyB = wheel;
                jd.localAnchorA = anchor;
                jd.localAnchorB.SetZero();
                jd.localAxisA.Set(0.0f, 1.0f);
                jd.enableMotor = true;
                jd.maxMotorTorque = MOTOR_TORQUE;
                b2LinearStiffness(jd.stiffness, jd.damping, SUSPENSION_FREQUENCY, SUSPENSION_DAMPING, chassis, wheel);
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
        listener_.stayAll(world_);
    }
    int contacts() const { return world_.GetContactCount(); }
    long stays() const {
        long n = 0;
        for (const HookCounts& h : hooks_) n += h.stays;
        return n;
    }

private:
    struct Pulled {
        b2Body* body;
        b2Vec2 towards;
    };
    std::uintptr_t tag(int layer, HookCounts* hooks) {
        tags_.push_back({layer, hooks});
        return reinterpret_cast<std::uintptr_t>(&tags_.back());
    }
    b2World world_;
    RawHooks listener_;
    std::vector<RawTag> tags_;
    std::vector<HookCounts> hooks_;
    std::vector<Pulled> bodies_;
    std::vector<b2WheelJoint*> joints_;
};

// ---------------------------------------------------------------- our layer

// The contact hooks of a chassis or a wheel.
class ContactHooks final : public gr::Behaviour {
public:
    HookCounts counts;
    void OnCollisionEnter2D(const gr::Collision2D& c) override { counts.begin(layerOf(c)); }
    void OnCollisionStay2D(const gr::Collision2D& c) override { counts.stay(layerOf(c)); }
    void OnCollisionExit2D(const gr::Collision2D& c) override { counts.end(layerOf(c)); }

private:
    static int layerOf(const gr::Collision2D& c) {
        const gr::GameObject* other = c.gameObject();
        return other != nullptr ? other->layer() : -1;
    }
};

class OurLevel {
public:
    explicit OurLevel(const Scene& scene) {
        using namespace gr;
        Physics2D::setGravity({0.0f, 0.0f});
        for (const Planet& p : scene.planets) {
            GameObject& go = *GameObject::Create("Planet");
            go.setLayer(PLANET_LAYER);
            go.transform().setPosition({p.centre.x, p.centre.y});
            go.AddComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Static);
            auto* surface = go.AddComponent<CircleCollider2D>();
            surface->setRadius(p.radius);
            surface->setSharedMaterial({p.surface.friction, p.surface.bounciness});
        }
        for (const Vehicle& v : scene.vehicles) {
            const b2Vec2 c = scene.planets[static_cast<std::size_t>(v.planet)].centre;
            const Vector2 centre{c.x, c.y};
            GameObject& chassis = *GameObject::Create("Buggy");
            chassis.setLayer(VEHICLE_LAYER);
            chassis.transform().SetPositionAndRotation({v.position.x, v.position.y}, v.angle * (180.0f / PI));
            auto* rb = chassis.AddComponent<Rigidbody2D>();
            rb->setMass(CHASSIS_MASS);
            rb->setAngularDrag(CHASSIS_ANGULAR_DRAG);
            auto* hull = chassis.AddComponent<BoxCollider2D>();
            hull->setSize({2.0f * CHASSIS_HX, 2.0f * CHASSIS_HY});
            hull->setSharedMaterial({CHASSIS_SURFACE.friction, CHASSIS_SURFACE.bounciness});
            hooks_.push_back(chassis.AddComponent<ContactHooks>());
            bodies_.push_back({rb, centre});
            for (const b2Vec2& anchor : WHEEL_ANCHORS) {
                GameObject& wheel = *GameObject::Create("Wheel");
                wheel.setLayer(VEHICLE_LAYER);
                wheel.transform().SetParent(&chassis.transform(), false);
                wheel.transform().setLocalPosition({anchor.x, anchor.y});
                auto* wb = wheel.AddComponent<Rigidbody2D>();
                wb->setMass(WHEEL_MASS);
                wb->setAngularDrag(WHEEL_ANGULAR_DRAG);
                auto* tyre = wheel.AddComponent<CircleCollider2D>();
                tyre->setRadius(WHEEL_RADIUS);
                tyre->setSharedMaterial({TYRE_SURFACE.friction, TYRE_SURFACE.bounciness});
                hooks_.push_back(wheel.AddComponent<ContactHooks>());
                bodies_.push_back({wb, centre});
                auto* joint = chassis.AddComponent<WheelJoint2D>();
                joint->setConnectedBody(wb);
                joint->setAnchor({anchor.x, anchor.y});
                joint->setSuspension({SUSPENSION_DAMPING, SUSPENSION_FREQUENCY, 90.0f});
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
    std::uint64_t manifolds() const { return world_->contacts().manifoldsBuilt(); }
    long stays() const {
        long n = 0;
        for (const ContactHooks* h : hooks_) n += h->counts.stays;
        return n;
    }

private:
    struct Pulled {
        gr::Rigidbody2D* body;
        gr::Vector2 towards;
    };
    gr::Engine engine_;
    gr::PhysicsWorld* world_ = nullptr;
    std::vector<Pulled> bodies_;
    std::vector<gr::WheelJoint2D*> joints_;
    std::vector<ContactHooks*> hooks_;
};

// CPU time of this thread: what the other programs on the machine take
// does not count.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double medianRatio = 0.0;
double medianRawStep = 0.0;
double medianOurStep = 0.0;

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

void BM_RawBox2D(benchmark::State& state) {
    RawLevel level(makeScene());
    for (auto _ : state) level.step();
    state.counters["contacts"] = level.contacts();
    state.counters["stays"] = static_cast<double>(level.stays());
}

void BM_OurLayer(benchmark::State& state) {
    OurLevel level(makeScene());
    const long allocatedBefore = gr::bench::allocationCount();
    const std::uint64_t manifoldsBefore = level.manifolds();
    for (auto _ : state) level.step();
    const auto steps = static_cast<double>(state.iterations());
    state.counters["allocs_per_step"] = static_cast<double>(gr::bench::allocationCount() - allocatedBefore) / steps;
    // Contact points nobody asked for are never worked out.
    state.counters["manifolds_per_step"] = static_cast<double>(level.manifolds() - manifoldsBefore) / steps;
    state.counters["contacts"] = level.contacts();
    state.counters["pairs"] = static_cast<double>(level.pairs());
    state.counters["stays"] = static_cast<double>(level.stays());
}

// Both worlds stepped in turn, a short run of steps each, so a busy machine
// slows both alike while each run still finds its own data in the caches.
// One iteration is one turn of each; the figures are the medians of the
// turns.
constexpr int STEPS_PER_TURN = 20;

void BM_BothInTurn(benchmark::State& state) {
    const Scene scene = makeScene();
    RawLevel raw(scene);
    OurLevel ours(scene);
    std::vector<double> ratios, rawSteps, ourSteps;
    for (auto _ : state) {
        const double t0 = threadSeconds();
        for (int i = 0; i < STEPS_PER_TURN; ++i) raw.step();
        const double t1 = threadSeconds();
        for (int i = 0; i < STEPS_PER_TURN; ++i) ours.step();
        const double t2 = threadSeconds();
        if (t1 > t0) ratios.push_back((t2 - t1) / (t1 - t0));
        rawSteps.push_back((t1 - t0) / STEPS_PER_TURN);
        ourSteps.push_back((t2 - t1) / STEPS_PER_TURN);
    }
    medianRatio = median(ratios);
    medianRawStep = median(rawSteps);
    medianOurStep = median(ourSteps);
    state.counters["raw_us"] = medianRawStep * 1e6;
    state.counters["ours_us"] = medianOurStep * 1e6;
    state.counters["ratio"] = medianRatio;
}

}  // namespace

BENCHMARK(BM_RawBox2D)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_OurLayer)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_BothInTurn)->Unit(benchmark::kMicrosecond)->MinTime(6.0);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (medianRatio > 0.0) {
        std::printf("stepped in turn (medians): raw Box2D %.1f us, our layer %.1f us per step\n", medianRawStep * 1e6,
                    medianOurStep * 1e6);
        std::printf("FIGURE fair physics ratio: %.3f x (goal <= 1.10)\n", medianRatio);
    }
    return 0;
}
