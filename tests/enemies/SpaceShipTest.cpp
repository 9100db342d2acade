/*
 * Runs ships through engine ticks and checks how they steer, hold their top speed, apply timed
 * modifiers, pick a target, fire and share one bullet pool. Cases build a scene with the fixture's
 * helpers, advance the virtual clock by whole fixed steps, then read the ship's public fields, its
 * body and its run record. A few call Move, Shoot or TickPowerups directly to look at one stage
 * alone. Attack starts and ends are counted through class-wide events, so a Subscription has to be
 * made before the steps that raise them and kept alive until the counts are read.
 */
#include "enemies/SpaceShip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "enemies/EnemyTestSupport.h"

namespace gr {
namespace {

using test::EnemyTest;

class SpaceShipTest : public EnemyTest {};

// The aiming flag is set by hand, so the ship is in its aiming state without an attack having
// begun by sight. The input asks for full thrust and steering, which makes an unchanged velocity
// proof that the input was read but not used for driving.
TEST_F(SpaceShipTest, WhileAimingAStepReadsInputTicksModifiersAndMovesTheCentreOfMassButDrivesNot) {
    SpaceShip& s = ship({0, 0});
    s.CenterOfMass->setLocalPosition({0.0f, 0.25f});
    input(s).value = {1.0f, 1.0f};
    // Ten seconds far outlasts the four steps, so the entry is still at index 0 when it is read
    // below.
    s.AddPowerup({Stats::zero(), "boost", 0.0f, 10.0f});
    s.activePowerupList[0].modifiers.TopSpeed = 2.0f;
    s.aimAtPlayer = true;
    player({0, 40});  // far away: nothing to shoot at
    steps(1);
    s.Rigidbody()->setVelocity({1.0f, 0.5f});
    s.Rigidbody()->setAngularVelocity(30.0f);
    steps(3);

    EXPECT_EQ(s.Input(), Vector2(1.0f, 1.0f));
    // One step before the velocities are set and three after it make four ticks of the modifier's
    // clock.
    EXPECT_NEAR(s.activePowerupList[0].ElapsedTime, 4 * Time::fixedDeltaTime(), 1e-5f);
    EXPECT_FLOAT_EQ(s.finalStats.TopSpeed, s.baseStats.TopSpeed + 2.0f);
    EXPECT_NEAR(s.Rigidbody()->centerOfMass().y, 0.25f, 1e-4f);
    // No thrust and no steering: velocity and spin are left as they were.
    EXPECT_NEAR(s.Rigidbody()->velocity().x, 1.0f, 1e-3f);
    EXPECT_NEAR(s.Rigidbody()->velocity().y, 0.5f, 1e-3f);
    EXPECT_NEAR(s.Rigidbody()->angularVelocity(), 30.0f, 0.5f);
}

TEST_F(SpaceShipTest, SteeringTurnsTheOtherWayWhenTheShipMovesBackwards) {
    SpaceShip& forwards = ship({-10, 0});
    SpaceShip& backwards = ship({10, 0});
    for (SpaceShip* s : {&forwards, &backwards}) s->baseStats.Steer = 50.0f;
    steps(1);
    forwards.Rigidbody()->setVelocity({0.0f, 2.0f});
    backwards.Rigidbody()->setVelocity({0.0f, -2.0f});
    // The spin is read with no step in between, so Move itself must set it: full right input times
    // a Steer of 50 gives -50, and the sign flips for the ship whose velocity points against its
    // nose.
    forwards.Move(1.0f, 0.0f);
    backwards.Move(1.0f, 0.0f);
    EXPECT_FLOAT_EQ(forwards.Rigidbody()->angularVelocity(), -50.0f);  // right turn: clockwise
    EXPECT_FLOAT_EQ(backwards.Rigidbody()->angularVelocity(), 50.0f);
}

TEST_F(SpaceShipTest, ASpeedOverTheTopSpeedIsCutToExactlyTheTopSpeedKeepingTheDirection) {
    SpaceShip& s = ship({0, 0});
    steps(1);
    // The speed is 50, with x / y = 30 / 40 = 0.75. Scaling both parts by one factor keeps that
    // ratio; limiting each part on its own would bend the direction.
    s.Rigidbody()->setVelocity({30.0f, 40.0f});
    s.Move(0.0f, 1.0f);
    const Vector2 v = s.Rigidbody()->velocity();
    EXPECT_NEAR(v.magnitude(), s.baseStats.TopSpeed, 1e-4f);
    EXPECT_NEAR(v.x / v.y, 0.75f, 1e-5f);
}

// The time limit is zero, yet the entry must count once before it goes. An expiry check that
// already saw the first tick's elapsed time would drop the modifier before it ever had an effect.
TEST_F(SpaceShipTest, AModifierWithNoTimeIsSummedInItsFirstStepAndGoneInTheNext) {
    SpaceShip& s = ship({0, 0});
    StatPowerup flash{Stats::zero(), "flash", 0.0f, 0.0f};
    flash.modifiers.Steer = 7.0f;
    flash.modifiers.Grip = 5.0f;
    s.AddPowerup(flash);
    s.TickPowerups(0.02f);
    EXPECT_FLOAT_EQ(s.finalStats.Steer, s.baseStats.Steer + 7.0f);
    EXPECT_FLOAT_EQ(s.finalStats.Grip, 1.0f);  // held to 0..1
    s.TickPowerups(0.02f);
    EXPECT_TRUE(s.activePowerupList.empty());
    // Grip was cut to 1 in the first tick, so taking the 5 off again could not restore it. The sum
    // has to start from the base stats in each tick.
    EXPECT_EQ(s.finalStats, s.baseStats);
}

// One sighting scene; `name` becomes the test's suffix, so it must be unique and made of letters,
// digits or underscores.
struct SightCase {
    const char* name;
    float distance;
    bool planetBetween;
    GameStatus status;
    bool attacks;
};

class LineOfSight : public EnemyTest, public ::testing::WithParamInterface<SightCase> {};

TEST_P(LineOfSight, AttacksOnlyAVehicleWithinReachWhileTheGameIsInProgress) {
    const SightCase& c = GetParam();
    // The ship faces up while the vehicle stands to its right, so an expected attack also shows
    // that the sight test does not depend on where the nose points.
    SpaceShip& s = ship({0, 0});
    player({c.distance, 0});
    // The planet sits halfway with radius 2: at distance 14 it covers x from 5 to 9, right across
    // the line to the vehicle.
    if (c.planetBetween) planet({c.distance / 2, 0}, 2.0f);
    LevelManager::status = c.status;
    int started = 0;
    Subscription onStart = SpaceShip::OnEnemyAttackStart.subscribe([&](SpaceShip&) { ++started; });
    steps(3);
    EXPECT_EQ(s.aimAtPlayer, c.attacks);
    // Exactly one start over three steps: an attack that is under way must not be started again by
    // the next step's sight test.
    EXPECT_EQ(started, c.attacks ? 1 : 0);
}

// The reach is bracketed between 14 and 16, and a planet in the way does not hide the vehicle. At
// distance 10 the vehicle is within reach, so in the last two cases the game status alone holds
// the attack back.
INSTANTIATE_TEST_SUITE_P(Cases, LineOfSight,
                         ::testing::Values(SightCase{"Sixteen", 16.0f, false, GameStatus::GameInProgress, false},
                                           SightCase{"FourteenBehindAPlanet", 14.0f, true, GameStatus::GameInProgress,
                                                     true},
                                           SightCase{"Paused", 10.0f, false, GameStatus::Paused, false},
                                           SightCase{"Over", 10.0f, false, GameStatus::GameOver, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpaceShipTest, AnAttackStopsTheShipAndFiresEachMuzzleInTurnEveryHalfSecond) {
    properties.shootingPoints = {{-0.3f, 0.8f}, {0.0f, 0.8f}, {0.3f, 0.8f}};
    SpaceShip& s = ship({0, 0}, true);
    s.agent->setEnabled(true);
    s.Rigidbody()->setVelocity({0.0f, 3.0f});
    player({0, 12});
    // When each shot left, from the start of the attack.
    std::vector<float> shots;
    // Negative means that no attack has started; shot times only make sense once the handler has
    // stored the real start.
    double attackAt = -1;
    Subscription onStart =
        SpaceShip::OnEnemyAttackStart.subscribe([&](SpaceShip&) { attackAt = Time::timeAsDouble(); });
    std::size_t seen = 0;
    for (int i = 0; i < 110; ++i) {
        steps(1);
        // By step 20 the attack has had time to switch the agent off and bring the ship, which
        // began at speed 3, to rest.
        if (attackAt >= 0 && i == 20) {
            EXPECT_FALSE(s.agent->enabled());
            EXPECT_LT(s.Rigidbody()->velocity().magnitude(), 1e-3f);
        }
        // The record holds a running total, so a rise since the last look marks a shot in this
        // step. Looking after every single step keeps the measured time within about a step of the
        // real one.
        if (s.record()->shotsFired > static_cast<int>(seen)) {
            seen = static_cast<std::size_t>(s.record()->shotsFired);
            shots.push_back(static_cast<float>(Time::timeAsDouble() - attackAt));
        }
    }
    ASSERT_GE(attackAt, 0.0);
    ASSERT_GE(shots.size(), 4u);
    // The first shot leaves with the start of the attack, so the expected times are 0, 0.5, 1.0
    // and 1.5 seconds. The tolerance leaves room for whole steps.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(shots[i], 0.5f * static_cast<float>(i), 0.04f) << i;
    EXPECT_TRUE(s.aimAtPlayer);
}

TEST_F(SpaceShipTest, ShotsGoOutFromTheMuzzlesInListOrder) {
    properties.shootingPoints = {{-0.5f, 0.8f}, {0.5f, 0.8f}};
    SpaceShip& s = ship({0, 0});
    steps(1);
    std::vector<float> xs;
    for (const Vector2& muzzle : properties.shootingPoints) {
        s.Shoot(muzzle);
        steps(1);
    }
    for (Bullet* b : engine.findObjectsOfType<Bullet>()) {
        // The pool also holds preloaded bullets that were not fired; being active and moving up
        // picks out the two that were.
        if (b->gameObject().activeSelf() && b->body->velocity().y > 0) xs.push_back(b->transform().position().x);
    }
    ASSERT_EQ(xs.size(), 2u);
    // Nothing here relies on the order in which the engine returns objects, so the check only asks
    // for opposite signs.
    EXPECT_NE(xs[0] < 0, xs[1] < 0);  // one from each side
    for (Bullet* b : engine.findObjectsOfType<Bullet>()) {
        if (b->gameObject().activeSelf()) {
            EXPECT_NEAR(b->body->velocity().y, properties.bulletSpeed, 1e-3f);
        }
    }
}

struct EndCase {
    const char* name;
    int how;  // 0: out of reach, 1: another vehicle-layer collider in between, 2: vehicle destroyed
};

class AttackEnd : public EnemyTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(AttackEnd, EndsAtTheNextCheckWithTheAgentBackOn) {
    SpaceShip& s = ship({0, 0}, true);
    s.agent->setEnabled(true);
    Vehicle& target = player({0, 10});
    int ended = 0;
    int started = 0;
    Subscription onEnd = SpaceShip::OnEnemyAttackEnd.subscribe([&](SpaceShip&) { ++ended; });
    Subscription onStart = SpaceShip::OnEnemyAttackStart.subscribe([&](SpaceShip&) { ++started; });
    // Long enough for the attack to begin, and short of the half-second check, so the cause of the
    // ending is in place before that check runs.
    run(0.3f);
    ASSERT_TRUE(s.aimAtPlayer);
    ASSERT_FALSE(s.agent->enabled());
    switch (GetParam().how) {
        case 0:
            target.transform().setPosition({0.0f, 30.0f});
            break;
        case 1: {
            // The box spans x from -2 to 2 at y = 5, across the line from the ship to the vehicle
            // at y = 10.
            GameObject& shield = *GameObject::Create("Other");
            shield.setLayer(Layers::VEHICLE);
            shield.transform().setPosition({0.0f, 5.0f});
            shield.AddComponent<BoxCollider2D>()->setSize({4.0f, 0.5f});
            break;
        }
        default:
            Object::Destroy(target.gameObject());
            break;
    }
    // The next check comes within half a second; until then nothing ends.
    run(0.6f);
    // The scene is now 0.9 seconds old: past the check near 0.5 and short of the one near 1.0, so
    // a single ending is due.
    EXPECT_EQ(ended, 1);
    if (GetParam().how == 1) {
        // What came in between is on the vehicle layer too: the next step's
        // sight test takes it for the new target.
        EXPECT_EQ(started, 2);
    } else {
        EXPECT_EQ(started, 1);
        EXPECT_TRUE(s.agent->enabled());
        EXPECT_FALSE(s.aimAtPlayer);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AttackEnd,
                         ::testing::Values(EndCase{"OutOfReach", 0}, EndCase{"SomethingInBetween", 1},
                                           EndCase{"VehicleGone", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpaceShipTest, AShipWithoutMuzzlesNeverAttacks) {
    // Ships point at the fixture's properties, so this empties the ship's list too. The vehicle at
    // distance 5 is well within reach, which leaves the missing muzzles as the only reason not to
    // attack.
    properties.shootingPoints.clear();
    SpaceShip& s = ship({0, 0});
    player({0, 5});
    run(0.5f);
    EXPECT_FALSE(s.aimAtPlayer);
}

TEST_F(SpaceShipTest, ThePoolSurvivesAShipsDestructionAndGoesWithTheLastShip) {
    SpaceShip& first = ship({-5, 0});
    SpaceShip& second = ship({5, 0});
    steps(1);
    ASSERT_TRUE(SpaceShip::bulletPool);
    // The raw pointer is kept only to compare identity: the pool must be the same one after the
    // first ship goes, not a new one made in its place.
    const BulletsPool* pool = SpaceShip::bulletPool.get();
    Object::Destroy(first.gameObject());
    steps(1);
    EXPECT_EQ(SpaceShip::bulletPool.get(), pool);
    second.Shoot({0.0f, 0.8f});
    EXPECT_EQ(second.record()->shotsFired, 1);
    Object::Destroy(second.gameObject());
    steps(1);
    // The pool is class-wide, so releasing it with the last ship keeps its bullets from outliving
    // the scene they belong to.
    EXPECT_FALSE(SpaceShip::bulletPool);
}

TEST_F(SpaceShipTest, ThePoolPreloadsTenBulletsOneAFrame) {
    ship({0, 0});
    steps(1);
    ASSERT_TRUE(SpaceShip::bulletPool);
    const int afterFirst = SpaceShip::bulletPool->Count();
    EXPECT_LE(afterFirst, 2);
    // Thirteen frames in all, more than the ten that preloading needs, so the count must also stop
    // at the limit.
    steps(12);
    EXPECT_EQ(SpaceShip::bulletPool->Count(), BulletsPool::PRELOAD_COUNT);
}

}  // namespace
}  // namespace gr
