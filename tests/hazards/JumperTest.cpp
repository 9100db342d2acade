// Jumpers made from their template: standing on a planet, hopping only
// after a landing, following the vehicle with the eye, and the swallow
// (swell about the feet, pull into the mouth, shrink back, re-arm).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/Random.h"
#include "hazards/HazardTestSupport.h"
#include "hazards/Jumper.h"
#include "level/JumperProperties.h"
#include "vehicle/VehicleController.h"

namespace gr::test {
namespace {

class JumperTest : public HazardTemplateTest {
protected:
    JumperTest() {
        Random::InitState(3);
        record.name = "test-jumper";
        record.launchForce = {8, 8};
        record.jumpingInterval = 1.0f;
        record.absorbtionTime = 0.6f;
        record.gatePosition = {0.0f, -0.219f};
        record.triggeredSprite = AssetRef::sprite("jumper-open");
    }

    // A large planet under the origin (its top at y = 0) and the world's
    // gravity pulling down onto it, as the planet's pull would there.
    GameObject& ground() {
        Physics2D::setGravity({0.0f, -10.0f});
        GameObject& planet = object("Planet", {0, -50}, Layers::PLANET);
        planet.AddComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Static);
        planet.AddComponent<CircleCollider2D>()->setRadius(50.0f);
        return planet;
    }

    Jumper& jumperAt(Vector2 at, GameObject* planet) {
        Jumper* jumper = instantiate("jumper", at).GetComponent<Jumper>();
        jumper->SetUp(&record, planet);
        return *jumper;
    }

    static Vector3 feet(const Jumper& j) { return j.transform().TransformPoint({0.0f, -0.625f, 0.0f}); }

    JumperProperties record;
};

TEST_F(JumperTest, AHopNeedsALandingAndTheNextChanceIsAFullIntervalLater) {
    GameObject& planet = ground();
    Jumper& jumper = jumperAt({0, 0.6f}, &planet);
    // Launch 8 up against gravity 10: 1.6 s in the air, so the hop due at 2 s finds it flying.
    std::vector<float> hops;
    float lastVy = 0.0f;
    for (int i = 0; i < 200; ++i) {
        steps(1);
        const float vy = jumper.rb->velocity().y;
        if (vy > 5.0f && lastVy < 5.0f) hops.push_back(Time::realtimeSinceStartup());
        lastVy = vy;
    }
    ASSERT_EQ(hops.size(), 2u);
    EXPECT_NEAR(hops[0], 1.0f, 0.06f);
    EXPECT_NEAR(hops[1], 3.0f, 0.1f);
    // Each hop also carries it one unit a second sideways, along its own right.
    EXPECT_GT(jumper.transform().position().x, 1.0f);
    // Feet to the planet all the while.
    EXPECT_NEAR(std::remainder(jumper.transform().eulerZ(), 360.0f), 0.0f, 6.0f);
}

TEST_F(JumperTest, StandsWithItsFeetToThePlanetItLastTouched) {
    GameObject& first = object("Far Planet", {-20, 0}, Layers::PLANET);
    Jumper& jumper = jumperAt({3, 0}, &first);
    steps(1);
    EXPECT_NEAR(std::remainder(jumper.transform().eulerZ(), 360.0f), -90.0f, 0.5f);

    GameObject& near = object("Near Planet", {0, 0}, Layers::PLANET);
    near.AddComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Static);
    near.AddComponent<CircleCollider2D>()->setRadius(2.3f);
    jumper.rb->setVelocity({-2, 0});
    steps(20);
    EXPECT_EQ(jumper.owner.get(), &near.transform());
    EXPECT_TRUE(jumper.landed);
    steps(2);
    // Up points away from the near planet (+x), not from the far one.
    EXPECT_NEAR(std::remainder(jumper.transform().eulerZ(), 360.0f), -90.0f, 0.5f);
    jumper.rb->setPosition({0, 3});
    steps(1);
    EXPECT_NEAR(std::remainder(jumper.transform().eulerZ(), 360.0f), 0.0f, 0.5f);
}

TEST_F(JumperTest, ABumpSwallowsTheVehicleIntoItsMouthAndTheJumperReArms) {
    GameObject& planet = ground();
    Jumper& jumper = jumperAt({0, 0.6f}, &planet);
    steps(10);
    ASSERT_TRUE(jumper.landed);
    Vector3 feetBefore;
    const Sprite* standing = jumper.spriteRenderer->sprite;

    std::vector<GameObject*> entered, absorbed;
    int triggeredAny = 0;
    Subscription e = jumper.OnEnter.subscribe([&](GameObject* g) {
        entered.push_back(g);
        feetBefore = feet(jumper);
        // As the level does: the vehicle's physics go off before the swallow.
        g->GetComponent<Rigidbody2D>()->setSimulated(false);
    });
    Subscription a = jumper.OnAbsorbed.subscribe([&](GameObject* g) { absorbed.push_back(g); });
    Subscription t = Jumper::OnTriggeredAny.subscribe([&] { ++triggeredAny; });
    GameObject& vehicle = vehicleAt({-3, 0.7f}, {8, 0});
    // A second part that comes in while the first is being swallowed.
    GameObject& late = vehicleAt({4, 0.7f});

    ASSERT_TRUE([&] {
        for (int i = 0; i < 40 && entered.empty(); ++i) steps(1);
        return !entered.empty();
    }());
    EXPECT_EQ(entered, (std::vector<GameObject*>{&vehicle}));
    EXPECT_EQ(triggeredAny, 1);
    EXPECT_TRUE(jumper.isSwallowing());
    EXPECT_FALSE(jumper.collider->enabled());
    EXPECT_NE(jumper.spriteRenderer->sprite, standing);
    late.GetComponent<Rigidbody2D>()->setVelocity({-8, 0});

    // The swell: about the feet, to the vehicle's size (half-diagonals 1.05 / 0.88) + 0.5.
    run(Jumper::SWELL_TIME);
    const float k = std::sqrt(1.0f + 0.3125f * 0.3125f) / std::sqrt(2.0f * 0.625f * 0.625f) + 0.5f;
    EXPECT_NEAR(jumper.transform().localScale().x, k, 0.02f);
    EXPECT_NEAR(Vector3::distance(feet(jumper), feetBefore), 0.0f, 0.02f);
    EXPECT_TRUE(vehicle.activeSelf());

    // Into the mouth, shrinking, then gone.
    run(record.absorbtionTime - 0.02f);
    EXPECT_NEAR(vehicle.transform().localScale().x, Jumper::SWALLOWED_SCALE, 0.05f);
    const Vector3 mouth = jumper.transform().TransformPoint({0.0f, -0.219f, 0.0f});
    EXPECT_NEAR(Vector3::distance(vehicle.transform().position(), mouth), 0.0f, 0.1f);
    EXPECT_TRUE(vehicle.activeSelf());
    run(0.04f);
    EXPECT_FALSE(vehicle.activeSelf());
    EXPECT_TRUE(absorbed.empty());

    // Shrinks back about its feet, then reports and re-arms.
    run(Jumper::SWELL_TIME + 0.02f);
    EXPECT_EQ(absorbed, (std::vector<GameObject*>{&vehicle}));
    EXPECT_NEAR(jumper.transform().localScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(Vector3::distance(feet(jumper), feetBefore), 0.0f, 0.02f);
    EXPECT_FALSE(jumper.isSwallowing());
    EXPECT_TRUE(jumper.collider->enabled());
    EXPECT_EQ(jumper.spriteRenderer->sprite, standing);
    EXPECT_EQ(jumper.rb->bodyType(), RigidbodyType2D::Dynamic);
    // The part that came in during the swallow was never taken.
    EXPECT_EQ(entered.size(), 1u);
    EXPECT_EQ(triggeredAny, 1);
}

TEST_F(JumperTest, WhileTheShieldIsUpABumpIsNeitherASwallowNorALanding) {
    for (const bool shield : {true, false}) {
        SCOPED_TRACE(shield ? "shield up" : "no shield");
        AbsorberBase::absorb = !shield;
        // Floating in empty space: it has not landed.
        Jumper& jumper = jumperAt({0, 5}, nullptr);
        jumper.rb->setGravityScale(0.0f);
        int entered = 0;
        Subscription e = jumper.OnEnter.subscribe([&](GameObject*) { ++entered; });
        GameObject& vehicle = vehicleAt({-3, 5}, {8, 0});
        steps(30);
        EXPECT_EQ(entered, shield ? 0 : 1);
        EXPECT_EQ(jumper.landed, !shield);
        EXPECT_EQ(jumper.isSwallowing(), !shield);
        Object::Destroy(vehicle);
        Object::Destroy(jumper.gameObject());
        steps(1);
    }
}

TEST_F(JumperTest, TheEyeFollowsTheVehicleWithinTheEyeballWhileTheJumperIsEnabled) {
    Jumper& jumper = jumperAt({0, 0}, nullptr);
    jumper.rb->setGravityScale(0.0f);
    steps(1);
    Eye& eye = *jumper.eye;
    // Eyeball half-width 0.25, pupil half-width 0.109.
    EXPECT_NEAR(eye.pupilMoveRadius, 0.25f - 0.109375f, 1e-4f);
    const auto pupilOffset = [&] {
        return Vector2(eye.pupil->transform().position() - eye.eye->transform().position());
    };

    VehicleController::OnVehiclePositionUpdate.invoke(eye.transform().position() + Vector3{5, 0, 0});
    EXPECT_NEAR(pupilOffset().x, 5.0f * eye.factor, 1e-4f);
    EXPECT_NEAR(pupilOffset().y, 0.0f, 1e-4f);
    VehicleController::OnVehiclePositionUpdate.invoke(eye.transform().position() + Vector3{0, -100, 0});
    EXPECT_NEAR(pupilOffset().y, -eye.pupilMoveRadius, 1e-4f);
    EXPECT_NEAR(pupilOffset().x, 0.0f, 1e-4f);

    jumper.setEnabled(false);
    VehicleController::OnVehiclePositionUpdate.invoke(eye.transform().position() + Vector3{100, 0, 0});
    EXPECT_NEAR(pupilOffset().y, -eye.pupilMoveRadius, 1e-4f);
}

}  // namespace
}  // namespace gr::test
