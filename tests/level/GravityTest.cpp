// The planets' pull on registered bodies and the planet and diamond queries.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "level/LevelFixture.h"
#include "level/Planet.h"
#include "platform/engine/Log.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace gr {
namespace {

using test::LevelWorld;

// Planets and bodies placed by hand, without building a level.
struct Space : LevelWorld {
    // Scene gravity is switched off so that the planets' pull is the only thing that changes a
    // body's velocity.
    Space() { Physics2D::setGravity(Vector2::zero()); }
    // No level is built here to fill the static planet list, so the helper adds the planet itself.
    // The order of calls is the order of the list, which decides ties in the queries.
    Planet& planet(Vector2 at, float mass, float radius = 2.0f, float scale = 1.0f) {
        Planet& p = placePlanet(at, mass, radius, scale);
        LevelManager::planets.push_back(&p);
        return p;
    }
    // The body is not registered, so AttractBodies ignores it until a test calls
    // RegisterRigidbody. Queries that take a body work without that.
    Rigidbody2D& body(Vector2 at, float mass = 1.0f) {
        GameObject* go = GameObject::Create("Body");
        go->transform().setPosition(at);
        auto* rb = go->AddComponent<Rigidbody2D>();
        rb->setMass(mass);
        return *rb;
    }
    // Velocity the gravity of one fixed step gives a body at rest.
    Vector2 kickOf(Rigidbody2D& rb) {
        // No manager object runs in this world, so the pull is applied by hand. It has to come
        // before the tick, whose fixed step turns the force into velocity.
        LevelManager::AttractBodies();
        engine.tick(0.021);
        return rb.velocity();
    }
};

TEST(GravityTest, APlanetPullsWithGTimesMassSquaredTimesBodyMassOverDistanceSquared) {
    Space space;
    Planet& planet = space.planet({0, 0}, 10.0f);
    Rigidbody2D& rb = space.body({5, 0}, 2.0f);

    // The multiplier holds the part that does not depend on the body: 33 * 10 * 10 = 3300.
    // GetForceTo then multiplies by the body's mass and divides by the squared distance: 3300 * 2
    // / 25 = 264.
    EXPECT_FLOAT_EQ(planet.multiplier, 33.0f * 100.0f);
    EXPECT_FLOAT_EQ(planet.GetForceTo(rb), 3300.0f * 2.0f / 25.0f);
    // Attract also records the force and its magnitude in the planet, so both can be checked
    // without a physics step. The body lies at +x, so the pull points to -x.
    planet.Attract(rb);
    EXPECT_FLOAT_EQ(planet.forceMagnitude, 264.0f);
    EXPECT_NEAR(planet.force.x, -264.0f, 1e-3f);
    EXPECT_NEAR(planet.force.y, 0.0f, 1e-3f);
}

TEST(GravityTest, ABodyAtAPlanetsCentreFeelsNothingFromItAndMakesItDominant) {
    Space space;
    Planet& near = space.planet({0, 0}, 10.0f);
    Planet& centre = space.planet({20, 0}, 1.0f);
    Rigidbody2D& rb = space.body({20, 0});

    // A distance of zero makes the force infinite, which beats the 3300 / 400 = 8.25 of the other
    // planet and so makes this one dominant.
    EXPECT_TRUE(std::isinf(centre.GetForceTo(rb)));
    EXPECT_EQ(LevelManager::GetDominantPlanet(rb), &centre);
    // A marker value that no real pull would produce here shows that Attract leaves the field
    // untouched at distance zero.
    centre.force = {7, 7};
    centre.Attract(rb);
    EXPECT_EQ(centre.force, (Vector2{7, 7}));  // nothing applied, nothing recorded
    // Only the other planet pulls: straight towards it.
    LevelManager::RegisterRigidbody(&rb);
    // If the centre planet's undefined direction had reached the body as NaN, both velocity checks
    // would fail.
    const Vector2 v = space.kickOf(rb);
    EXPECT_LT(v.x, 0.0f);
    EXPECT_NEAR(v.y, 0.0f, 1e-6f);
    (void)near;
}

TEST(GravityTest, EqualPullsAndEqualSurfaceDistancesKeepTheFirstPlanet) {
    Space space;
    Planet& first = space.planet({-10, 0}, 5.0f);
    Planet& second = space.planet({10, 0}, 5.0f);
    Rigidbody2D& rb = space.body({0, 0});

    // Both planets pull with 33 * 25 / 100 = 8.25, so a later planet must be strictly stronger to
    // replace an earlier one. The distance queries treat ties the same way.
    EXPECT_EQ(LevelManager::GetDominantPlanet(rb), &first);
    EXPECT_EQ(LevelManager::ClosestPlanet(Vector2{0, 0}), &first);
    EXPECT_EQ(LevelManager::ClosestPlanet(rb.transform()), &first);
    // A heavier planet further away can still pull harder.
    Planet& heavy = space.planet({0, 30}, 50.0f);
    // The heavy planet pulls with 33 * 2500 / 900, about 91.7, against 8.25. Its surface is 28
    // away against 8, so the closest planet does not change.
    EXPECT_EQ(LevelManager::GetDominantPlanet(rb), &heavy);
    EXPECT_EQ(LevelManager::ClosestPlanet(rb.transform()), &first);
    (void)second;
}

TEST(GravityTest, TheClosestPlanetIsMeasuredToItsSurface) {
    Space space;
    // The big planet's surface is nearer to the point than the small planet's, although its centre is farther.
    Planet& small = space.planet({6, 0}, 1.0f, 1.0f);
    // Scaled, the big planet has a surface radius of 2 * 4 = 8, so its surface is 9 - 8 = 1 from
    // the origin. The small planet's is 6 - 1 = 5 away.
    Planet& big = space.planet({-9, 0}, 1.0f, 2.0f, 4.0f);
    GameObject* probe = GameObject::Create("Probe");

    float distance = 0.0f;
    EXPECT_EQ(LevelManager::ClosestPlanet(probe->transform(), distance), &big);
    EXPECT_FLOAT_EQ(distance, 9.0f - 8.0f);
    // The point form measures with the surface's own radius, without the scale.
    EXPECT_EQ(LevelManager::ClosestPlanet(Vector2{0, 0}), &small);

    // With a single planet the distance is its surface distance, negative inside.
    LevelManager::planets = {&small};
    // The probe is 0.5 from the centre of a planet of radius 1, so the distance is 0.5 - 1 = -0.5.
    probe->transform().setPosition({6.5f, 0});
    EXPECT_EQ(LevelManager::ClosestPlanet(probe->transform(), distance), &small);
    EXPECT_FLOAT_EQ(distance, -0.5f);

    LevelManager::planets.clear();
    // With no planets the distance is still written: the maximum float replaces the -0.5 left by
    // the previous call.
    EXPECT_EQ(LevelManager::ClosestPlanet(probe->transform(), distance), nullptr);
    EXPECT_EQ(distance, std::numeric_limits<float>::max());
    EXPECT_EQ(LevelManager::ClosestPlanet(Vector2{0, 0}), nullptr);
}

TEST(GravityTest, RegisteringABodyTwiceDoublesItsPullUntilItIsUnregisteredOnce) {
    Space space;
    space.planet({0, 0}, 10.0f);
    Rigidbody2D& once = space.body({10, 0});
    Rigidbody2D& twice = space.body({0, 10});
    LevelManager::RegisterRigidbody(&once);
    LevelManager::RegisterRigidbody(&twice);
    // The list keeps duplicates, and the pull is applied once per entry.
    LevelManager::RegisterRigidbody(&twice);

    // Both bodies have the same mass and are 10 from the planet, on different axes. The x speed of
    // one can therefore be compared directly with the y speed of the other.
    LevelManager::AttractBodies();
    space.engine.tick(0.021);
    const float single = -once.velocity().x;
    EXPECT_GT(single, 0.0f);
    EXPECT_NEAR(-twice.velocity().y, 2.0f * single, 1e-4f);

    // Unregistering removes one entry, not every entry of that body, so the list goes from three
    // to two.
    LevelManager::UnregisterRb(&twice);
    EXPECT_EQ(LevelManager::rbsToAttract.size(), 2u);
    // The first step moved both bodies and gave them speed. Both are put back, since leftover
    // speed or unequal distances would spoil the second comparison.
    once.setVelocity({});
    once.setPosition({10, 0});
    twice.setVelocity({});
    twice.setPosition({0, 10});
    LevelManager::AttractBodies();
    space.engine.tick(0.021);
    EXPECT_NEAR(-twice.velocity().y, -once.velocity().x, 1e-4f);
}

TEST(GravityTest, ADestroyedPlanetLeavesThePlanetsAndADestroyedBodyIsPassedOver) {
    LevelWorld world;
    world.level.planets = {{&world.rock, {-20, 0}, 1.0f}, {&world.rock, {20, 0}, 1.0f}};
    world.build();
    GameObject* go = GameObject::Create("Body");
    auto* rb = go->AddComponent<Rigidbody2D>();
    LevelManager::RegisterRigidbody(rb);
    ASSERT_EQ(LevelManager::planets.size(), 2u);

    Object::Destroy(&LevelManager::planets[0]->gameObject());
    Object::Destroy(go);
    // The tick lets the requested destruction take effect before the list is read.
    world.engine.tick();
    ASSERT_EQ(LevelManager::planets.size(), 1u);
    EXPECT_NEAR(LevelManager::planets[0]->transform().position().x, 20.0f, 1e-5f);
    // The test never unregisters the body, so AttractBodies has to cope with a registered body
    // that no longer exists.
    EXPECT_NO_THROW(LevelManager::AttractBodies());
}

TEST(GravityTest, TheLevelPullsEveryFixedStep) {
    LevelWorld world;
    world.level.planets = {{&world.rock, {0, 0}, 1.0f}};
    world.build();
    GameObject* go = GameObject::Create("Body");
    go->transform().setPosition({0, 20});
    auto* rb = go->AddComponent<Rigidbody2D>();
    LevelManager::RegisterRigidbody(rb);

    // Nothing here calls AttractBodies: the built level has to apply the pull during its own fixed
    // steps.
    for (int i = 0; i < 30; ++i) world.engine.tick();
    EXPECT_LT(rb->velocity().y, -1.0f);
    EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-5f);
    EXPECT_LT(go->transform().position().y, 20.0f);
}

TEST(GravityTest, AligningTurnsTheUpAxisAwayFromThePlanetAndWithoutPlanetsOnlyLogs) {
    Space space;
    Rigidbody2D& rb = space.body({-3, 0});
    // A starting angle other than zero makes it visible if aligning without planets resets the
    // rotation.
    rb.transform().setEulerZ(33.0f);
    {
        // The capture lives in its own block, so it covers just the two calls that find no planet.
        LogCapture log;
        EXPECT_EQ(LevelManager::AlignWithDominantPlanet(rb), nullptr);
        EXPECT_EQ(LevelManager::AlignWithClosestPlanet(rb.transform()), nullptr);
        EXPECT_EQ(log.text(), "No planets around?:(\nNo planets around?:(\n");
    }
    EXPECT_NEAR(rb.transform().eulerZ(), 33.0f, 1e-4f);

    Planet& planet = space.planet({0, 0}, 5.0f);
    EXPECT_EQ(LevelManager::AlignWithDominantPlanet(rb), &planet);
    EXPECT_NEAR(rb.transform().eulerZ(), 90.0f, 1e-3f);  // up now points to -x
    GameObject* flag = GameObject::Create("Flag");
    flag->transform().setPosition({3, 3});
    EXPECT_EQ(LevelManager::AlignWithClosestPlanet(flag->transform()), &planet);
    // From the planet at the origin to (3, 3) the outward direction is (1, 1) divided by the
    // square root of 2, so both parts are the root of 0.5.
    EXPECT_NEAR(flag->transform().up().x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(flag->transform().up().y, std::sqrt(0.5f), 1e-5f);
}

TEST(GravityTest, TheClosestDiamondIsTheNearestOfThoseStillInTheLevel) {
    LevelWorld world;
    world.level.diamonds = {{&world.diamond, {5, 0}, 1}, {&world.diamond, {-5, 0}, 1}, {&world.diamond, {0, 9}, 1}};
    world.build();
    // Pointers are taken before any diamond is collected, because removing one shifts the indices
    // of those after it.
    const Diamond* right = LevelManager::diamonds[0].get();
    const Diamond* left = LevelManager::diamonds[1].get();

    EXPECT_EQ(LevelManager::ClosestDiamond({0, 0}), right);  // a tie keeps the earlier
    EXPECT_EQ(LevelManager::ClosestDiamond({-4, 1}), left);
    LevelManager::diamonds[0]->OnTriggered.invoke();
    // The collected diamond would have been 1 away. Of the two left, (-5, 0) is 9 away and (0, 9)
    // about 9.85, so the left one wins.
    EXPECT_EQ(LevelManager::ClosestDiamond({4, 0}), left);
    LevelManager::diamonds.clear();
    EXPECT_EQ(LevelManager::ClosestDiamond({0, 0}), nullptr);
}

}  // namespace
}  // namespace gr
