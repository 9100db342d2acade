// Building a level from its record: bodies, galaxy bounds, the belt and the
// minimap markers.
#include <gtest/gtest.h>

#include <cmath>

#include "bodies/Coin.h"
#include "level/LevelFixture.h"
#include "level/Planet.h"
#include "platform/engine/Log.h"
#include "platform/graphics/LineRenderer.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace gr {
namespace {

using test::LevelWorld;

TEST(LevelConstructionTest, ALevelWithoutPlanetsHasZeroBoundsAndABeltOfTheExpandLessTheInset) {
    LevelWorld world;
    // With zero bounds the belt radius comes from this value alone: 16 less the inset of 1.5 gives
    // the 14.5 checked on every corner below.
    world.level.asteroidBeltExpand = 16.0f;
    world.build();

    EXPECT_EQ(LevelManager::galaxyBounds.center, Vector3::zero());
    EXPECT_EQ(LevelManager::galaxyBounds.extents, Vector3::zero());
    EXPECT_EQ(LevelManager::galaxyBoundsRadius, 0.0f);
    ASSERT_TRUE(LevelManager::boundingCollider);
    for (const Vector2& p : LevelManager::boundingCollider->points()) EXPECT_NEAR(p.magnitude(), 14.5f, 1e-4f);
    EXPECT_EQ(LevelManager::boundingCollider->gameObject().name(), "Asteroid Belt");
    EXPECT_EQ(LevelManager::boundingCollider->gameObject().layer(), Layers::GALAXY_BOUNDS);
    // Building a level turns scene gravity off, which leaves the planets as the source of pull.
    EXPECT_EQ(Physics2D::gravity(), Vector2::zero());
}

TEST(LevelConstructionTest, BeltCornersStepByTheAngleAndCloseTheRing) {
    struct Case {
        float angle;
        std::size_t corners;
        float firstCornerDegrees;
    };
    // The corner count is 360 divided by the angle, rounded up: 360 / 50 = 7.2 gives 8. The first
    // corner lies one full step from the x axis, not on it.
    const Case cases[] = {{45.0f, 8, 45.0f}, {50.0f, 8, 50.0f}, {30.0f, 12, 30.0f}, {120.0f, 3, 120.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const std::vector<Vector2> points = LevelManager::BeltPoints(10.0f, c.angle);
        // The list is one longer than the number of corners because the first corner is repeated
        // at the end to close the ring.
        ASSERT_EQ(points.size(), c.corners + 1);
        EXPECT_EQ(points.back(), points.front());
        EXPECT_NEAR(points.front().angleDegrees(), c.firstCornerDegrees, 1e-3f);
        // The loop stops before the closing segment, which may span less than a full step. The
        // signed angle also fixes the direction: corners run counterclockwise.
        for (std::size_t i = 1; i < c.corners; ++i) {
            EXPECT_NEAR(Vector2::signedAngle(points[i - 1], points[i]), c.angle, 1e-3f) << i;
        }
    }
    // With 50 degrees the eighth corner sits at 400 = 40 degrees: the closing
    // segment spans only 10 degrees and is the shortest.
    const std::vector<Vector2> fifty = LevelManager::BeltPoints(10.0f, 50.0f);
    // On a circle of radius 10 a 50 degree step gives a chord of about 8.45 and the 10 degree rest
    // about 1.74, which is under a quarter of it.
    const float regular = Vector2::distance(fifty[0], fifty[1]);
    const float closing = Vector2::distance(fifty[7], fifty[8]);
    EXPECT_NEAR(fifty[7].angleDegrees(), 40.0f, 1e-3f);
    EXPECT_LT(closing, regular * 0.25f);
}

TEST(LevelConstructionTest, PlanetsPullWithTheSquareOfScaledMassAndSitOnTheirLayerAsStaticBodies) {
    LevelWorld world;
    world.level.planets = {{world.planetOfMass(30.0f), {0, 0}, 2.0f}, {&world.rock, {30, 0}, 1.0f}};
    world.build();

    ASSERT_EQ(LevelManager::planets.size(), 2u);
    const Planet& big = *LevelManager::planets[0];
    // The scale is applied to the mass before squaring, so doubling the size quadruples the pull:
    // 33 * 60 * 60 = 118800.
    EXPECT_FLOAT_EQ(big.multiplier, 33.0f * (30.0f * 2.0f) * (30.0f * 2.0f));
    EXPECT_EQ(big.gameObject().name(), "planet-30.000000");
    EXPECT_EQ(big.gameObject().layer(), Layers::PLANET);
    EXPECT_EQ(big.transform().localScale(), (Vector3{2, 2, 2}));
    ASSERT_TRUE(big.surfaceCollider);
    EXPECT_FALSE(big.surfaceCollider->isTrigger());
    // The surface radius is local to the planet and ignores its scale; the world radius includes
    // it. At scale 2 the world radius therefore equals the whole sprite size.
    EXPECT_FLOAT_EQ(big.surfaceRadius(), LevelWorld::PLANET_SPRITE_SIZE / 2);
    EXPECT_FLOAT_EQ(big.worldSurfaceRadius(), LevelWorld::PLANET_SPRITE_SIZE);
    const auto* body = big.GetComponent<Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->bodyType(), RigidbodyType2D::Static);

    // The bounds hold both surfaces and the origin.
    EXPECT_NEAR(LevelManager::galaxyBounds.min().x, -8.0f, 1e-4f);
    // The second planet has scale 1, so its surface reaches 4 beyond its centre at 30. The first
    // reaches 8 in every direction.
    EXPECT_NEAR(LevelManager::galaxyBounds.max().x, 34.0f, 1e-4f);
    EXPECT_NEAR(LevelManager::galaxyBounds.max().y, 8.0f, 1e-4f);
    // The radius is the length of the half-extents, not the longest side. The box runs from -8 to
    // 34 and from -8 to 8, so the halves are 21 and 8 and the radius is about 22.5.
    EXPECT_NEAR(LevelManager::galaxyBoundsRadius, std::sqrt(21.0f * 21.0f + 8.0f * 8.0f), 1e-4f);
    // The belt object sits at the centre of the bounds, (-8 + 34) / 2 = 13, so its corner points
    // are relative to that centre.
    EXPECT_NEAR(LevelManager::boundingCollider->transform().position().x, 13.0f, 1e-4f);
}

TEST(LevelConstructionTest, DiamondsStandOnTheirClosestPlanetAndACentredDiamondTurnsNinetyDegrees) {
    LevelWorld world;
    world.level.planets = {{&world.rock, {0, 0}, 1.0f}, {&world.rock, {40, 0}, 1.0f}};
    world.level.diamonds = {{&world.diamond, {0, 0}, 1},
                            {&world.diamond, {0, 6}, 1},
                            {&world.diamond, {46, 0}, 1},
                            {&world.diamond, {0, -6}, 1}};
    world.build();

    ASSERT_EQ(LevelManager::diamonds.size(), 4u);
    EXPECT_EQ(LevelManager::diamondsCount, 4);
    // The first diamond is at its planet's centre, where no outward direction exists, and gets 90
    // degrees. The others point away from the nearest planet: (0, 6) up, (46, 0) to the right of
    // the planet at 40, and (0, -6) down.
    const float expected[] = {90.0f, 0.0f, 270.0f, 180.0f};
    for (std::size_t i = 0; i < 4; ++i) {
        const Diamond& d = *LevelManager::diamonds[i];
        EXPECT_NEAR(d.transform().eulerZ(), expected[i], 1e-3f) << i;
        EXPECT_EQ(d.gameObject().layer(), Layers::DIAMOND);
    }
    // The up axis of a diamond on a surface points away from its planet.
    EXPECT_NEAR(LevelManager::diamonds[2]->transform().up().x, 1.0f, 1e-5f);
}

TEST(LevelConstructionTest, CoinsAddTheirWorthToTheBudgetAndLieOnTheCollectableLayer) {
    LevelWorld world;
    world.level.coins = {
        {world.coinWorth(1), {1, 0}, 1}, {world.coinWorth(5), {2, 0}, 1}, {world.coinWorth(10), {3, 0}, 1}};
    world.build();

    // The budget is the sum of what the coins are worth, 1 + 5 + 10, and not their number.
    EXPECT_EQ(LevelManager::TotalLevelCoinsBudget, 16);
    const std::vector<Coin*> coins = world.engine.findObjectsOfType<Coin>();
    ASSERT_EQ(coins.size(), 3u);
    for (const Coin* coin : coins) {
        EXPECT_EQ(coin->gameObject().layer(), Layers::COLLECTABLE);
        ASSERT_TRUE(coin->collider);
        EXPECT_TRUE(coin->collider->isTrigger());
        ASSERT_NE(coin->coinProperties(), nullptr);
    }
    EXPECT_EQ(coins[2]->coinProperties()->worth, 10);

    // The next run starts its budget afresh.
    world.build();
    // The budget is static and outlives a run. Without a reset at the start of the build, the
    // second run would reach 32.
    EXPECT_EQ(LevelManager::TotalLevelCoinsBudget, 16);
}

TEST(LevelConstructionTest, TheEndPortalWaitsHiddenWithItsTriggerUntilEveryDiamondIsCollected) {
    LevelWorld world;
    world.level.diamonds = {{&world.diamond, {3, 3}, 1}, {&world.diamond, {-3, 3}, 1}};
    LevelManager& manager = world.build();

    ASSERT_TRUE(manager.sPortal);
    EXPECT_TRUE(manager.sPortal->ignoreAbsorb);
    EXPECT_EQ(manager.sPortal->transform().position(), (Vector3{0, 6, 0}));
    ASSERT_TRUE(manager.endPortal);
    Portal& end = *manager.endPortal;
    // The end portal is built together with the level but stays inactive. Its trigger is already
    // attached, so collecting the last diamond only has to activate the object.
    EXPECT_FALSE(end.gameObject().activeSelf());
    const auto* trigger = end.GetComponent<CircleCollider2D>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger());
    EXPECT_FLOAT_EQ(trigger->radius(), 0.9f);

    std::vector<int> missing;
    // The handler receives the number of diamonds still left after the one just collected, so the
    // last call delivers 0.
    Subscription counting = LevelManager::OnCollectedDiamond.subscribe([&](int left) { missing.push_back(left); });
    LevelManager::diamonds[0]->OnTriggered.invoke();
    EXPECT_FALSE(end.gameObject().activeSelf());
    // Index 0 is used again on purpose: the first trigger removed its diamond from the list, and
    // the second diamond moved to the front.
    LevelManager::diamonds[0]->OnTriggered.invoke();
    EXPECT_EQ(missing, (std::vector<int>{1, 0}));
    EXPECT_TRUE(LevelManager::diamonds.empty());
    EXPECT_TRUE(end.gameObject().activeSelf());
    EXPECT_EQ(end.transform().localScale(), Vector3::zero());  // grows back from nothing
    // The portal is active at once but needs time to grow, so the test runs enough ticks for it to
    // reach full size.
    for (int i = 0; i < 120; ++i) world.engine.tick();
    EXPECT_NEAR(end.transform().localScale().x, 1.0f, 1e-5f);
}

TEST(LevelConstructionTest, EveryBodyGetsOneMarkerAsWideAsItsPicture) {
    LevelWorld world;
    world.level.planets = {{&world.rock, {0, 0}, 1.5f}};
    world.level.diamonds = {{&world.diamond, {0, 7}, 1}};
    world.level.coins = {{world.coinWorth(1), {2, 5}, 1}};
    world.level.asteroids = {{&world.asteroid, {0, 9}, 1}};
    world.build();

    // One marker each for the planet, the diamond, the coin and the asteroid in the record.
    EXPECT_EQ(world.markerCount(), 4);
    // The planet's marker shows the planet's own picture, as wide as the
    // planet, and grows with it.
    const Planet& planet = *LevelManager::planets[0];
    const Transform& marker = *planet.transform().GetChild(0);
    // The marker is a child of the planet and inherits its scale of 1.5. Showing the same sprite,
    // it needs a local scale of 1 to be equally wide; copying the 1.5 would enlarge it twice.
    EXPECT_NEAR(marker.localScale().x, 1.0f, 1e-4f);
    EXPECT_EQ(marker.gameObject().layer(), Layers::MINI_MAP);
    const auto* markerPicture = marker.gameObject().GetComponent<SpriteRenderer>();
    EXPECT_EQ(markerPicture->sprite, planet.GetComponent<SpriteRenderer>()->sprite);
    EXPECT_NEAR(markerPicture->bounds().size().x, planet.GetComponent<SpriteRenderer>()->bounds().size().x, 1e-3f);

    const auto lines = world.objectsNamed("MinimapBoundingLine");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->layer(), Layers::MINI_MAP);
    // The line has one point fewer than the collider, whose last point repeats the first.
    EXPECT_EQ(lines[0]->GetComponent<LineRenderer>()->positionCount(),
              LevelManager::boundingCollider->pointCount() - 1);
    const auto* belt = LevelManager::boundingCollider->GetComponent<LineRenderer>();
    ASSERT_NE(belt, nullptr);
    EXPECT_TRUE(belt->loop);
    // The belt's line uses local points, so it moves with the belt object, which is placed at the
    // galaxy centre.
    EXPECT_FALSE(belt->useWorldSpace);
}

TEST(LevelConstructionTest, TheTrainingArenaBuildsPlanetsAndDiamondsWithoutMarkersPortalsOrBeltLine) {
    LevelWorld world;
    world.level.planets = {{&world.rock, {0, 0}, 1.0f}};
    world.level.diamonds = {{&world.diamond, {0, 7}, 1}};
    world.level.coins = {{world.coinWorth(3), {2, 5}, 1}};
    // The flag selects the training build. The coin stays in the record to show that this build
    // passes over it, while the belt collider is still made, just without a line.
    LevelManager& manager = world.build(true);

    EXPECT_EQ(LevelManager::planets.size(), 1u);
    EXPECT_EQ(LevelManager::diamonds.size(), 1u);
    EXPECT_EQ(world.markerCount(), 0);
    EXPECT_FALSE(manager.sPortal);
    EXPECT_TRUE(world.engine.findObjectsOfType<Coin>().empty());
    ASSERT_TRUE(LevelManager::boundingCollider);
    EXPECT_EQ(LevelManager::boundingCollider->GetComponent<LineRenderer>(), nullptr);
    EXPECT_TRUE(world.objectsNamed("MinimapBoundingLine").empty());

    // A rebuild replaces the bodies rather than adding to them.
    manager.LoadLevelForTraining();
    // The tick lets the replaced objects go before the engine is searched. The static list and the
    // engine are both counted, since old bodies could linger in either one.
    world.engine.tick();
    EXPECT_EQ(LevelManager::planets.size(), 1u);
    EXPECT_EQ(world.engine.findObjectsOfType<Planet>().size(), 1u);
    EXPECT_EQ(world.engine.findObjectsOfType<Diamond>().size(), 1u);
}

TEST(LevelConstructionTest, PickUpsComeFromTheirTemplatesAndAMissingTemplateIsReportedAndSkipped) {
    LevelWorld world;
    world.level.shieldBoosts = {{&world.shieldBoost, {4, 4}, 1}, {&world.shieldBoost, {-4, 4}, 1}};
    PowerUpProperties lost;
    lost.name = "powerup-lost";
    // The record itself is valid and only the template it names does not exist, so the failure
    // shows up when the pick-up is created.
    lost.component = AssetRef::objectTemplate("no-such-template");
    world.level.gasBoosts = {{&lost, {1, 1}, 1}};
    // The capture has to be in place before the build, since the message is logged while the level
    // is being built.
    LogCapture log;
    world.build();

    const std::vector<PowerUp*> pickUps = world.engine.findObjectsOfType<PowerUp>();
    ASSERT_EQ(pickUps.size(), 2u);
    EXPECT_EQ(pickUps[1]->transform().position(), (Vector3{-4, 4, 0}));
    // The pick-up refers to the very record in the level data, not to a copy, so the comparison is
    // by address.
    EXPECT_EQ(pickUps[0]->powerUpProperties(), &world.shieldBoost);
    EXPECT_TRUE(log.contains("level \"level-test\": gasBoosts[0]: no object template named \"no-such-template\""))
        << log.text();
}

TEST(LevelConstructionTest, RecordsOfTheWrongKindAreReportedAndLeftOut) {
    LevelWorld world;
    // Each wrong record is a valid one of another kind: a coin among the planets, a planet among
    // the coins and a diamond as the end.
    world.level.planets = {{world.coinWorth(1), {0, 0}, 1.0f}, {&world.rock, {20, 0}, 1.0f}};
    world.level.coins = {{&world.rock, {3, 3}, 1}};
    world.level.end = {&world.diamond, {5, 5}, 1};
    LogCapture log;
    LevelManager& manager = world.build();

    // A bad entry is dropped alone and the rest of the level is still built, including the second
    // planet and the start portal. The rejected coin adds nothing to the budget.
    EXPECT_EQ(LevelManager::planets.size(), 1u);
    EXPECT_EQ(LevelManager::TotalLevelCoinsBudget, 0);
    EXPECT_FALSE(manager.endPortal);
    EXPECT_TRUE(manager.sPortal);
    // The index in the message is the position in the level record, so it can be looked up there
    // even though the built list is shorter.
    EXPECT_TRUE(log.contains("level \"level-test\": planets[0]: a planet must be a PlanetProperties")) << log.text();
    EXPECT_TRUE(log.contains("level \"level-test\": coins[0]: a coin must be a CoinProperties")) << log.text();
    EXPECT_TRUE(log.contains("level \"level-test\": end: the end of a level must be a PortalProperties")) << log.text();
}

}  // namespace
}  // namespace gr
