/*
 * Steps orbiters one fixed step at a time and reads back the velocity, facing and body state they
 * end up with. The fixture's planet is a bare object at the origin without a collider, so an
 * asteroid can only touch what a test adds. SetUp has to come first: it draws the speeds from the
 * shared record and gives the object its body. Later frames re-aim that body round the planet
 * until a touch from another layer releases it to the level hook, which here only records it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/Random.h"
#include "hazards/HazardTestSupport.h"
#include "hazards/Orbiter.h"
#include "level/ScriptableOrbiter.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collision2D.h"

namespace gr::test {
namespace {

// Counts the contacts its object begins.
class ContactCounter : public Behaviour {
public:
    int entered = 0;
    // Proves that a bump really happened, so that a test expecting no reaction can't pass on a
    // miss.
    void OnCollisionEnter2D(const Collision2D&) override { ++entered; }
};

class OrbiterTest : public HazardTest {
protected:
    // The fixed seed makes the speeds and spins drawn from the ranges repeat from run to run.
    OrbiterTest() {
        Random::InitState(7);
        planet = &object("Planet", {0, 0}, Layers::PLANET);
        asteroid.name = "test-asteroid";
        LevelHooks::registerRigidbody = [this](Rigidbody2D& rb) { registered.push_back(&rb); };
    }

    // An asteroid as the level makes one: a solid box on the default layer, then SetUp.
    Orbiter& asteroidAt(Vector2 at, FloatRange speed, bool clockwise = true, FloatRange spin = {30, 30}) {
        // One record serves all asteroids of a test, so a second call overwrites what the first
        // one used. That works because the speeds are drawn during SetUp: an earlier asteroid
        // keeps its own.
        asteroid.orbitSpeed = speed;
        asteroid.rotationSpeed = spin;
        asteroid.rotateClockwise = clockwise;
        GameObject& go = object("Asteroid", at);
        go.AddComponent<BoxCollider2D>()->setSize({0.5f, 0.5f});
        auto* orbiter = go.AddComponent<Orbiter>();
        orbiter->SetUp(&asteroid, planet, false, false);
        return *orbiter;
    }

    static Vector2 position(const Orbiter& o) {
        const Vector3 p = o.transform().position();
        return {p.x, p.y};
    }

    GameObject* planet = nullptr;
    ScriptableAsteroid asteroid;
    std::vector<Rigidbody2D*> registered;
};

TEST_F(OrbiterTest, SetUpDrawsTheSpeedsAddsABodyAndSpins) {
    Orbiter& o = asteroidAt({5, 0}, {80, 120}, true, {40, 120});
    ASSERT_NE(o.body(), nullptr);
    EXPECT_GE(o.orbitSpeed, 80.0f);
    EXPECT_LE(o.orbitSpeed, 120.0f);
    EXPECT_TRUE(o.orbitClockwise);
    EXPECT_EQ(o.owner.get(), &planet->transform());
    const float spin = o.body()->angularVelocity();
    EXPECT_GE(std::abs(spin), 40.0f);
    EXPECT_LE(std::abs(spin), 120.0f);
    // A positive angular velocity goes with rotateClockwise, just as orbitClockwise goes with a
    // positive, counter-clockwise turn about the planet.
    EXPECT_EQ(spin > 0.0f, o.rotateClockwise);
}

TEST_F(OrbiterTest, EachStepAimsOneDegreeRoundThePlanetAtTheOrbitSpeed) {
    struct Case {
        bool orbitClockwise;
        float turn;  // sign of the angle moved about the planet, counter-clockwise positive
    };
    for (const Case c : {Case{true, 1.0f}, Case{false, -1.0f}}) {
        SCOPED_TRACE(c.orbitClockwise ? "orbitClockwise" : "not orbitClockwise");
        Orbiter& o = asteroidAt({5, 0}, {100, 100}, c.orbitClockwise);
        steps(1);
        const Vector2 v = o.body()->velocity();
        // The orbit speed is scaled by the step: 100 * 0.02 gives 2 units a second.
        EXPECT_NEAR(v.magnitude(), 100.0f * Time::fixedDeltaTime(), 1e-3f);
        // Along the chord to the point one degree on: half a degree inside the tangent.
        const Vector3 aim = Orbiter::RotatePointAroundPivot({5, 0, 0}, {0, 0, 0}, c.turn);
        const Vector2 chord = (Vector2{aim.x, aim.y} - Vector2{5, 0}).normalized();
        EXPECT_NEAR(Vector2::dot(v.normalized(), chord), 1.0f, 1e-4f);
        // With the first step this makes 51 steps of 0.04 units, about 2 units of arc or 23
        // degrees at radius 5, far from the half turn where the sign of atan2 would flip.
        steps(50);
        const float swept = std::atan2(position(o).y, position(o).x);
        EXPECT_EQ(swept > 0.0f, c.turn > 0.0f);
        Object::Destroy(o.gameObject());
        steps(1);
    }
}

TEST_F(OrbiterTest, ZeroOrbitSpeedStaysInPlaceButStillSpins) {
    Orbiter& o = asteroidAt({5, 0}, {0, 0}, true, {90, 90});
    const float startRotation = o.transform().eulerZ();
    // Checked after each step, because the aim point is still a degree away and only the zero
    // speed keeps the body from moving towards it.
    for (int i = 0; i < 25; ++i) {
        steps(1);
        ASSERT_EQ(o.body()->velocity(), Vector2::zero());
    }
    EXPECT_NEAR(position(o).x, 5.0f, 1e-5f);
    EXPECT_NEAR(position(o).y, 0.0f, 1e-5f);
    // Half a second at 90 degrees a second turns it about 45 degrees; a reading that wraps past 0
    // still differs by far more than 10.
    EXPECT_GT(std::abs(o.transform().eulerZ() - startRotation), 10.0f);
}

TEST_F(OrbiterTest, AsteroidsBumpingIntoEachOtherKeepOrbiting) {
    // 500 * 0.02 is 10 units a second, or 0.2 a step, so the 0.4 gap between the two boxes closes
    // in about two steps.
    Orbiter& moving = asteroidAt({5, 0}, {500, 500}, true);
    Orbiter& still = asteroidAt({5, 0.9f}, {0, 0});
    auto* contacts = moving.gameObject().AddComponent<ContactCounter>();
    steps(20);
    ASSERT_GT(contacts->entered, 0);
    EXPECT_TRUE(moving.isOrbiting());
    EXPECT_TRUE(still.isOrbiting());
    EXPECT_TRUE(registered.empty());
}

TEST_F(OrbiterTest, ATouchFromAnotherLayerReleasesItUnderGravity) {
    Orbiter& o = asteroidAt({5, 0}, {500, 500}, true);
    GameObject& vehicle = object("Vehicle", {5, 0.9f}, Layers::VEHICLE);
    // Kinematic, so the hit can't knock the vehicle away.
    solidBox(vehicle).setBodyType(RigidbodyType2D::Kinematic);
    steps(20);
    EXPECT_FALSE(o.enabled());
    EXPECT_EQ(o.body()->bodyType(), RigidbodyType2D::Dynamic);
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(registered[0], o.body());

    // No longer steered: a push sticks.
    o.body()->setVelocity({0, -3});
    steps(5);
    EXPECT_NEAR(o.body()->velocity().y, -3.0f, 0.5f);
    EXPECT_EQ(registered.size(), 1u);
}

TEST_F(OrbiterTest, TurnsTowardsItsMotionOrItsPlanetWhenAsked) {
    struct Case {
        bool rotate90degrees;
        float expected;  // at (5, 0) orbiting counter-clockwise
    };
    // At (5, 0) the way out from the planet is +x, which is up at 270 degrees. The check below
    // maps both angles into -180 to 180 (270 becomes -90, 359 becomes -1), so readings on either
    // side of 0 compare as close.
    for (const Case c : {Case{false, 0.0f}, Case{true, 270.0f}}) {
        SCOPED_TRACE(c.rotate90degrees ? "underside to the planet" : "facing the motion");
        asteroid.orbitSpeed = {100, 100};
        asteroid.rotateClockwise = true;
        GameObject& go = object("Ufo", {5, 0});
        auto* o = go.AddComponent<Orbiter>();
        o->SetUp(&asteroid, planet, true, c.rotate90degrees);
        EXPECT_EQ(o->body()->angularVelocity(), 0.0f);
        steps(1);
        // Facing the motion: up is the velocity (about +y at (5, 0)), so about 0 degrees.
        EXPECT_NEAR(std::fmod(o->transform().eulerZ() + 180.0f, 360.0f) - 180.0f,
                    std::fmod(c.expected + 180.0f, 360.0f) - 180.0f, 1.5f);
        Object::Destroy(go);
        steps(1);
    }
}

TEST_F(OrbiterTest, WithoutARecordOrAPlanetItStaysPutAndSaysWhy) {
    LogCapture log;
    GameObject& a = object("Stray", {3, 3});
    auto* noRecord = a.AddComponent<Orbiter>();
    noRecord->SetUp(nullptr, planet, false, false);
    GameObject& b = object("Lonely", {4, 4});
    auto* noPlanet = b.AddComponent<Orbiter>();
    // A real speed, so that it is the missing planet and not a zero speed that keeps it in place.
    asteroid.orbitSpeed = {100, 100};
    noPlanet->SetUp(&asteroid, nullptr, false, false);
    steps(10);
    EXPECT_TRUE(log.contains("\"Stray\": no orbiter record"));
    EXPECT_TRUE(log.contains("\"Lonely\" (test-asteroid): no planet to circle"));
    EXPECT_NEAR(b.transform().position().x, 4.0f, 1e-5f);
    EXPECT_NEAR(b.transform().position().y, 4.0f, 1e-5f);
}

TEST(OrbiterGeometry, RotatePointAroundPivotTurnsCounterClockwise) {
    // The offset from the pivot, (2, 0), turns to (0, 2) and lands on (1, 3); z stays the point's
    // own 2, not the pivot's 0.
    const Vector3 p = Orbiter::RotatePointAroundPivot({3, 1, 2}, {1, 1, 0}, 90.0f);
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y, 3.0f, 1e-5f);
    EXPECT_NEAR(p.z, 2.0f, 1e-5f);
}

}  // namespace
}  // namespace gr::test
