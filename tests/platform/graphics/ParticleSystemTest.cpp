/*
 * Runs particle systems frame by frame and checks births, deaths, movement and the curves that
 * shape them. Tests build an Engine first, get a system from emitter(), adjust its fields and then
 * advance it with ticks or Simulate(). The systems start playing by themselves, and the expected
 * counts take one tick as 1/60 of a second. Gradients and size curves are also checked directly,
 * without an engine.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/Gradient.h"
#include "platform/graphics/ParticleSystem.h"

namespace gr {
namespace {

// A system whose particles outlive the test, emitting only what it is told.
ParticleSystem& emitter(float rateOverTime, float rateOverDistance) {
    GameObject* go = GameObject::Create("Effect");
    auto* ps = go->AddComponent<ParticleSystem>();
    // With both times at 100 seconds, no particle dies and no cycle ends in the frame counts used
    // here, unless a test shortens them. With both rates at 0, particles come from explicit Emit()
    // calls alone.
    ps->duration = 100;
    ps->startLifetime = 100;
    ps->emission.rateOverTime = rateOverTime;
    ps->emission.rateOverDistance = rateOverDistance;
    return *ps;
}

void run(Engine& engine, int frames) {
    for (int i = 0; i < frames; ++i) engine.tick();
}

// Expected counts are rate times seconds plus rate times distance. In the last case 60 frames are
// 1 second, giving 6, and 60 * 0.05 = 3 units, giving 3 more.
TEST(ParticleSystemTest, EmitsByTimeAndByDistanceTravelled) {
    struct Case {
        const char* name;
        float perSecond;
        float perUnit;
        float unitsPerFrame;
        int frames;
        int expected;
    };
    const Case cases[] = {
        {"10 per second for 1 s", 10, 0, 0, 60, 10},     {"10 per second for 2.5 s", 10, 0, 0, 150, 25},
        {"2 per unit over 5 units", 0, 2, 0.1f, 50, 10}, {"standing still emits nothing by distance", 0, 2, 0, 60, 0},
        {"both together", 6, 1, 0.05f, 60, 6 + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        ParticleSystem& ps = emitter(c.perSecond, c.perUnit);
        for (int i = 0; i < c.frames; ++i) {
            // Moving before the tick lets that same tick count the distance, so 50 moves of 0.1
            // make the full 5 units.
            ps.transform().Translate({c.unitsPerFrame, 0, 0});
            engine.tick();
        }
        EXPECT_EQ(ps.particleCount(), c.expected);
    }
}

// Follows one system through its states in order. Each step relies on the particle count left by
// the one before.
TEST(ParticleSystemTest, DurationStopAndPause) {
    Engine engine;
    ParticleSystem& ps = emitter(10, 0);
    ps.looping = false;
    ps.duration = 0.5f;
    ps.startLifetime = 0.25f;

    run(engine, 31);  // just past the whole duration (0.5 s)
    // Emission ends after 0.5 s, but particles born late in that time live for another 0.25 s, and
    // the system counts as playing while they do.
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_FALSE(ps.isEmitting());
    run(engine, 30);  // the last ones have died
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(ps.isStopped());

    // Long lives again, so the counts from here on change through births and not deaths.
    ps.startLifetime = 100;
    ps.Play();  // a stopped system starts over
    run(engine, 12);
    // 12 frames are 0.2 s, which at 10 per second makes 2 particles.
    EXPECT_EQ(ps.particleCount(), 2);

    ps.Pause();  // frozen: no births, no ageing
    const float age = ps.particles().front().age;
    run(engine, 30);
    EXPECT_EQ(ps.particleCount(), 2);
    EXPECT_FLOAT_EQ(ps.particles().front().age, age);

    ps.Play();  // resumes where it was
    run(engine, 6);
    // Another 6 frames are 0.1 s and add one particle. The 30 paused frames add nothing.
    EXPECT_EQ(ps.particleCount(), 3);

    ps.Stop();  // no more births; the living go on
    run(engine, 60);
    EXPECT_EQ(ps.particleCount(), 3);
    // After Stop() the system is not playing even though 3 particles are alive, unlike above,
    // where the duration simply ran out.
    EXPECT_FALSE(ps.isPlaying());
    ps.StopAndClear();
    EXPECT_EQ(ps.particleCount(), 0);
}

// 120 frames are 2 s, or four cycles of 0.5 s. At 60 per second that would be 120 births, so the
// cap of 40 holds the count, and being full does not end emission.
TEST(ParticleSystemTest, LoopingSystemKeepsEmittingAndRespectsTheCap) {
    Engine engine;
    ParticleSystem& ps = emitter(60, 0);
    ps.duration = 0.5f;
    ps.maxParticles = 40;
    run(engine, 120);
    EXPECT_TRUE(ps.isEmitting());
    EXPECT_EQ(ps.particleCount(), 40);
}

// Zero speed keeps the particles still, so any shift comes from moving the object after the birth:
// the world one stays near x = 0 and the local one follows to x = 5.
TEST(ParticleSystemTest, WorldParticlesStayBehindAndLocalOnesMoveAlong) {
    Engine engine;
    ParticleSystem& world = emitter(0, 0);
    world.simulationSpace = ParticleSystemSimulationSpace::World;
    world.startSpeed = 0;
    ParticleSystem& local = emitter(0, 0);
    local.startSpeed = 0;
    world.Emit(1);
    local.Emit(1);
    world.transform().Translate({5, 0, 0});
    local.transform().Translate({5, 0, 0});
    engine.tick();
    EXPECT_NEAR(world.bounds().center.x, 0, 0.2f);
    EXPECT_NEAR(local.bounds().center.x, 5, 0.2f);
}

TEST(ParticleSystemTest, StartVelocityStaysWithinTheSpreadAndSpeedLimits) {
    Engine engine;
    ParticleSystem& ps = emitter(0, 0);
    ps.startSpeed = {2, 3};
    ps.shape.angle = 30;
    ps.transform().setEulerZ(-90);  // up is now +x
    // World space makes the velocities comparable with the world's +x axis, which the rotated
    // object now points along.
    ps.simulationSpace = ParticleSystemSimulationSpace::World;
    ps.Emit(200);
    for (const auto& p : ps.particles()) {
        const float speed = p.velocity.magnitude();
        EXPECT_GE(speed, 2 - 1e-4f);
        EXPECT_LE(speed, 3 + 1e-4f);
        // The angle limits the turn to either side, so 30 allows a fan of 60 degrees in all.
        EXPECT_LE(std::abs(Vector2::signedAngle({1, 0}, p.velocity)), 30 + 1e-3f);
    }
}

TEST(ParticleSystemTest, SameSeedSameParticles) {
    Engine engine;
    ParticleSystem& a = emitter(0, 0);
    ParticleSystem& b = emitter(0, 0);
    a.randomSeed = b.randomSeed = 42;
    // The systems are already playing, so they are stopped and started over to begin again with
    // the seed just set. The comparison below is exact and goes by index, so both must draw their
    // random numbers in the same order.
    a.Stop();
    b.Stop();
    a.Play();
    b.Play();
    a.Emit(5);
    b.Emit(5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a.particles()[i].velocity, b.particles()[i].velocity);
}

// Colour and alpha have their own key times. At 0.25 the colour is a quarter of the way to blue,
// while alpha, whose last key is at 0.5, is already halfway down.
TEST(GradientTest, BlendsColourAndAlphaKeysSeparately) {
    const Gradient g({{Color::red(), 0}, {Color::blue(), 1}}, {{1, 0}, {0, 0.5f}});
    const Color mid = g.Evaluate(0.25f);
    EXPECT_FLOAT_EQ(mid.r, 0.75f);
    EXPECT_FLOAT_EQ(mid.b, 0.25f);
    EXPECT_FLOAT_EQ(mid.a, 0.5f);
    EXPECT_FLOAT_EQ(g.Evaluate(2).a, 0);  // held beyond the last key
    EXPECT_EQ(g.Evaluate(-1).r, 1);       // and before the first
    EXPECT_EQ(Gradient().Evaluate(0.3f), Color::white());
}

// Keys are {time, size}. At 0.75, halfway from 3 down to 0, the size is 1.5, and past the last key
// its value is held.
TEST(ParticleSystemTest, SizeOverLifetimeIsLinearBetweenKeys) {
    ParticleSystem::SizeOverLifetimeModule size;
    size.size = {{0, 1}, {0.5f, 3}, {1, 0}};
    EXPECT_FLOAT_EQ(size.at(0.25f), 2);
    EXPECT_FLOAT_EQ(size.at(0.75f), 1.5f);
    EXPECT_FLOAT_EQ(size.at(1.5f), 0);
}

TEST(ParticleSystemTest, DragSlowsParticlesAndEachSpinsAtItsOwnRate) {
    Engine engine;
    ParticleSystem& ps = emitter(0, 0);
    ps.startSpeed = 4;
    ps.limitVelocityOverLifetime.enabled = true;
    ps.limitVelocityOverLifetime.drag = 2;
    ps.rotationOverLifetime.enabled = true;
    ps.rotationOverLifetime.angularVelocity = {30, 90};
    ps.Emit(50);
    ps.Simulate(1.0f);
    for (const auto& p : ps.particles()) {
        // The speed must decay exponentially, to about 0.541. Taking off a thirtieth in each of 60
        // steps would give about 0.523, well outside the tolerance.
        EXPECT_NEAR(p.velocity.magnitude(), 4 * std::exp(-2.0f), 1e-4f) << "about 13 % of the speed after a second";
        EXPECT_GE(p.angularVelocity, 30);
        EXPECT_LE(p.angularVelocity, 90);
        // Rotation starts at 0, so after one second it equals the rate per second.
        EXPECT_FLOAT_EQ(p.rotation, p.angularVelocity);
    }
    EXPECT_NE(ps.particles().front().angularVelocity, ps.particles().back().angularVelocity);
}

}  // namespace
}  // namespace gr
