/*
 * Follows enemy bullets from the shot through the hit and the explosion back to the pool. The
 * fixture tests fire from a ship and compare a hit on the player, which raises the static event
 * once, with a hit on a planet, which raises none. The last test builds a whole level, launches a
 * bullet from its own pool at the real vehicle and checks the health and the hit count. Bullets
 * are reused, so the checks cover the state a returned bullet is left in as well as the hit
 * itself.
 */
#include "enemies/Bullet.h"

#include <gtest/gtest.h>

#include "enemies/EnemyTestSupport.h"
#include "level/LevelManager.h"
#include "level/VehicleLevelFixture.h"

namespace gr {
namespace {

using test::EnemyTest;

class BulletTest : public EnemyTest {
protected:
    // One bullet fired from a ship at the origin, straight up.
    Bullet& fire(SpaceShip& s) {
        s.Shoot({0.0f, 0.8f});
        // Shoot gives no bullet back, so the one in flight is found by its state: active and
        // moving. This expects no other bullet to be flying at the same time.
        for (Bullet* b : engine.findObjectsOfType<Bullet>()) {
            if (b->gameObject().activeSelf() && b->body->velocity().sqrMagnitude() > 0) return *b;
        }
        ADD_FAILURE() << "no bullet in flight";
        return *engine.findObjectsOfType<Bullet>().front();
    }
};

TEST_F(BulletTest, AHitOnTheVehicleRaisesOnHitPlayerOnceExplodesAndReturnsAfterTheEffect) {
    SpaceShip& s = ship({0, 0});
    LevelManager::status = GameStatus::Paused;  // the ship itself stays quiet
    player({0, 5});
    steps(1);
    int hits = 0;
    int used = 0;
    Subscription onHit = Bullet::OnHitPlayer.subscribe([&] { ++hits; });
    Subscription onUsed = Bullet::OnUsed.subscribe([&](Bullet&) { ++used; });
    Bullet& b = fire(s);
    run(0.6f);
    EXPECT_EQ(hits, 1);
    EXPECT_TRUE(b.exploding());
    // A static body without a collider stays where it hit and cannot touch the player a second
    // time while the explosion plays.
    EXPECT_EQ(b.body->bodyType(), RigidbodyType2D::Static);
    EXPECT_FALSE(b.collider->enabled());
    EXPECT_TRUE(b.explosion->gameObject().activeSelf());
    EXPECT_EQ(s.record()->hitsOnPlayer, 1);

    // Back in the pool once the explosion and one more second are over.
    run(EXPLOSION_SECONDS + 1.0f + 0.1f);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(used, 1);
    // Everything the hit changed has to be undone here, or the next shot to rent this bullet would
    // start frozen and unable to hit.
    EXPECT_FALSE(b.gameObject().activeSelf());
    EXPECT_FALSE(b.exploding());
    EXPECT_EQ(b.body->bodyType(), RigidbodyType2D::Dynamic);
    EXPECT_TRUE(b.collider->enabled());
    EXPECT_FALSE(b.explosion->gameObject().activeSelf());
}

TEST_F(BulletTest, AHitOnAPlanetRaisesNoEventButStillReturnsToThePool) {
    SpaceShip& s = ship({0, 0});
    planet({0, 5}, 1.0f);
    steps(1);
    int hits = 0;
    Subscription onHit = Bullet::OnHitPlayer.subscribe([&] { ++hits; });
    Bullet& b = fire(s);
    run(0.6f);
    EXPECT_TRUE(b.exploding());
    // Counted while the bullet is still out, so the rise by one further down is this bullet coming
    // back.
    const int idleBefore = SpaceShip::bulletPool->Count();
    run(EXPLOSION_SECONDS + 1.1f);
    EXPECT_EQ(hits, 0);
    EXPECT_FALSE(b.gameObject().activeSelf());
    EXPECT_EQ(SpaceShip::bulletPool->Count(), idleBefore + 1);
    EXPECT_EQ(s.record()->hitsOnPlayer, 0);
}

// In a level with a real vehicle: a bullet that touches it takes health once.
TEST(BulletInLevelTest, ABulletTouchingTheVehicleCostsHealthOnce) {
    test::VehicleLevel level;
    LevelManager& manager = level.build();
    manager.StartGame();
    ASSERT_TRUE(level.stepUntil([] { return DataAndReferencesManager::player && LevelManager::HasAttractors(); }));
    level.steps(60);
    Vehicle& vehicle = *DataAndReferencesManager::player;
    const float healthBefore = level.hud->health->time;
    const int hitsBefore = LevelManager::LevelPlayerHitCount;

    ObjectTemplate bulletTemplate("bullet");
    test::makeBulletTemplate(bulletTemplate, nullptr, 0.3f);
    BulletsPool pool(&bulletTemplate);
    Bullet* shot = pool.Rent();
    // Side on at the body, clear of the wheels below and the driver above.
    const Vector3 at =
        vehicle.transform().position() + vehicle.transform().right() * 4.0f + vehicle.transform().up() * 0.25f;
    shot->transform().setPosition(at);
    // Transform and body are both moved, so the physics starts from the same point as the object.
    shot->body->setPosition({at.x, at.y});
    const Vector3 towards = vehicle.transform().right() * -1.0f;
    // At 12 units per second the four units take about a third of a second.
    shot->body->setVelocity(Vector2{towards.x, towards.y} * 12.0f);
    level.steps(40);

    EXPECT_TRUE(shot->exploding());
    EXPECT_EQ(LevelManager::LevelPlayerHitCount, hitsBefore + 1);
    EXPECT_LT(level.hud->health->time, healthBefore);
    const float afterHit = level.hud->health->time;
    // The bullet is still at the vehicle during these steps, so a second count or further loss of
    // health would show here.
    level.steps(60);
    EXPECT_EQ(LevelManager::LevelPlayerHitCount, hitsBefore + 1);
    EXPECT_FLOAT_EQ(level.hud->health->time, afterHit);
}

}  // namespace
}  // namespace gr
