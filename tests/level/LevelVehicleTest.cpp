// The player's vehicle in a level: putting it in play, arming it after the
// emission, tethering wheels to planets, charging hits, counting landed
// planets and starting the HUD meters of pick-ups.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "bodies/Collectable.h"
#include "level/VehicleLevelFixture.h"
#include "platform/physics/Collision2D.h"

namespace gr {
namespace {

using test::VehicleLevel;

// Looks the body up by identity in the static list of attracted bodies. The tests below use it as
// the sign that the portal has emitted the vehicle.
bool attracted(const Rigidbody2D* body) {
    return std::any_of(LevelManager::rbsToAttract.begin(), LevelManager::rbsToAttract.end(),
                       [body](const Ref<Rigidbody2D>& r) { return r.get() == body; });
}

TEST(LevelVehicleTest, InitiatePlayerPutsTheEquippedVehicleInPlay) {
    VehicleLevel scene;
    LevelManager& manager = scene.build();
    // Status, end flag and collecting all start at the opposite of what is expected below, so
    // InitiatePlayer has to set each of them.
    LevelManager::levelHasEnded = true;  // the end of the run before a revive
    LevelManager::status = GameStatus::GameOver;
    Collectable::collect = false;

    Vehicle* vehicle = manager.InitiatePlayer();
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(vehicle->vehicleProperties, &scene.vehicle);
    EXPECT_EQ(LevelManager::status, GameStatus::GameInProgress);
    EXPECT_FALSE(LevelManager::levelHasEnded);
    EXPECT_TRUE(Collectable::collect);
    EXPECT_EQ(DataAndReferencesManager::player.get(), vehicle);
    EXPECT_EQ(scene.controller->GetVehicle(), vehicle);

    // One hook per wheel, disabled until the wheel lands.
    for (const Ref<Wheel>& wheel : vehicle->wheels.wheels) {
        // The distance is set by hand on landing, so automatic configuration must be off or the
        // joint would work out its own. Collision stays enabled because jointed bodies otherwise
        // ignore each other, and the wheel would sink into the planet it is tethered to.
        ASSERT_TRUE(wheel->distanceJoint);
        EXPECT_FALSE(wheel->distanceJoint->enabled());
        EXPECT_FALSE(wheel->distanceJoint->autoConfigureDistance());
        EXPECT_TRUE(wheel->distanceJoint->enableCollision());
    }
    // The rockets of the player's slots: the first is empty, the second
    // holds the rocket at the record's second mount.
    ASSERT_TRUE(vehicle->rockets.has_value());
    ASSERT_EQ(vehicle->rockets->count, 2);
    // An empty slot keeps its place as a null entry and is included in the count, so a rocket's
    // index still matches its slot and its mount.
    EXPECT_EQ((*vehicle->rockets)[0], nullptr);
    Rocket* fitted = (*vehicle->rockets)[1];
    ASSERT_NE(fitted, nullptr);
    EXPECT_EQ(fitted->properties, &scene.rocket);
    EXPECT_EQ(fitted->index, 1);
    EXPECT_EQ(fitted->transform().parent(), &vehicle->transform());
    EXPECT_EQ(Vector2(fitted->transform().localPosition()), scene.vehicle.rocketLocations[1]);
    // The total equals the force of the single fitted rocket; the empty slot adds nothing.
    EXPECT_FLOAT_EQ(vehicle->rockets->totalRocketsLinearForce, scene.rocket.linearForce);
    // Not pulled before the portal has emitted it.
    EXPECT_FALSE(attracted(vehicle->rb.get()));
}

TEST(LevelVehicleTest, TheStartPortalEmitsTheVehicleAndArmsIt) {
    VehicleLevel scene;
    LevelManager& manager = scene.build();
    manager.StartGame();
    Vehicle* vehicle = DataAndReferencesManager::player.get();
    ASSERT_NE(vehicle, nullptr);
    EXPECT_TRUE(scene.hud->gas->isPlaying);
    // Until it is emitted the vehicle exists at zero scale, so it cannot be seen although it is
    // already the player.
    EXPECT_EQ(vehicle->transform().localScale(), Vector3::zero());

    // Joining the attracted list marks the emission; scale, wheels and driver are checked only
    // after it.
    ASSERT_TRUE(scene.stepUntil([&] { return attracted(vehicle->rb.get()); }));
    EXPECT_EQ(vehicle->transform().localScale(), Vector3::one());
    for (const Ref<Wheel>& wheel : vehicle->wheels.wheels) {
        EXPECT_TRUE(attracted(wheel->wheelBody.get()));
        EXPECT_EQ(wheel->transform().parent(), nullptr);  // each moves as its own body
    }
    EXPECT_EQ(vehicle->character->transform().parent(), nullptr);
    EXPECT_EQ(vehicle->character->bodyParts[0]->transform().parent(), nullptr);
}

TEST(LevelVehicleTest, LandedWheelsAreTetheredToThePlanetUnlessHookingIsOff) {
    VehicleLevel scene;
    LevelManager& manager = scene.build();
    manager.StartGame();
    Vehicle* vehicle = DataAndReferencesManager::player.get();
    ASSERT_NE(vehicle, nullptr);
    Wheel& unhookable = vehicle->wheels[0];
    Wheel& hookable = vehicle->wheels[1];
    // Set before the landing, since the decision to tether is made when the wheel touches down.
    unhookable.canHook = false;

    // Both wheels must be down first; otherwise the disabled hook of the first could simply mean
    // that it has not landed yet.
    ASSERT_TRUE(scene.stepUntil([&] { return unhookable.wheelOnGround && hookable.wheelOnGround; }));
    const Planet* planet = LevelManager::planets.front();
    DistanceJoint2D& hook = *hookable.distanceJoint;
    EXPECT_TRUE(hook.enabled());
    EXPECT_EQ(hook.connectedBody(), planet->GetComponent<Rigidbody2D>());
    // The length is the wheel radius plus the planet's scaled radius, less the offset. With a
    // wheel of 0.5, a planet of 2 at scale 3 and an offset of 0.1 it would be 0.5 + 6 - 0.1 = 6.4.
    EXPECT_FLOAT_EQ(hook.distance(), VehicleLevel::WHEEL_RADIUS + VehicleLevel::PLANET_RADIUS * VehicleLevel::PLANET_SCALE -
                                         scene.world.database.distanceJointOffset);
    // Zero anchors on both sides make the joint measure from centre to centre, which is what the
    // length above assumes.
    EXPECT_EQ(hook.anchor(), Vector2::zero());
    EXPECT_EQ(hook.connectedAnchor(), Vector2::zero());
    EXPECT_TRUE(hook.maxDistanceOnly());  // a rope: the tyre keeps its grip
    EXPECT_FALSE(unhookable.distanceJoint->enabled());
}

TEST(LevelVehicleTest, LandingOnTheSamePlanetTwiceCountsItOnce) {
    VehicleLevel scene;
    LevelManager& manager = scene.build();
    manager.StartGame();
    Vehicle* vehicle = DataAndReferencesManager::player.get();
    ASSERT_NE(vehicle, nullptr);
    // Keeps the real collision of the landing so that the same one can be handed to the manager
    // again.
    std::optional<Collision2D> landing;
    Subscription listening = vehicle->OnLanded.subscribe([&](const Collision2D& c) { landing = c; });

    ASSERT_TRUE(scene.stepUntil([&] { return landing.has_value(); }));
    EXPECT_EQ(LevelManager::LevelPlanetsVisited, 1);
    EXPECT_TRUE(LevelManager::planets.front()->isVisited);
    // The planet is already marked as visited, so a second landing leaves the counter alone.
    manager.OnVehicleLanded(*landing);
    EXPECT_EQ(LevelManager::LevelPlanetsVisited, 1);
}

// One hit and its expected cost. A hit may be counted without taking health, as at speed 0, so the
// two expectations are separate.
struct HitCase {
    const char* name;
    int otherLayer;
    Vector2 relativeVelocity;
    float healthTaken;  // share of a full meter
    int hitsCounted;
};

TEST(LevelVehicleTest, HitsTakeHealthUpToACapAndTheBeltCostsNothing) {
    // resistance 0.002: a relative speed of 10 takes 0.2, of 20 would take 0.8.
    const HitCase cases[] = {
        {"the bounding belt", Layers::GALAXY_BOUNDS, {20, 0}, 0.0f, 0},
        {"a planet at speed 0", Layers::PLANET, {0, 0}, 0.0f, 1},
        {"a planet at speed 10", Layers::PLANET, {6, 8}, 0.2f, 1},
        {"an asteroid at speed 20: capped", Layers::DEFAULT, {0, -20}, LevelManager::MAX_HIT_DAMAGE, 1},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own level, so health starts full and the hit count at zero.
        VehicleLevel scene;
        // The damage is resistance times the speed squared: {6, 8} has length 10, so 0.002 * 100 =
        // 0.2, while 0.002 * 400 = 0.8 is cut to MAX_HIT_DAMAGE.
        scene.vehicle.resistance = 0.002f;
        LevelManager& manager = scene.build();
        scene.steps(1);  // the HUD starts the health meter before its first frame
        Timer& health = *scene.hud->health;
        // The expected value below is a share of a full meter, so a meter that is not full here
        // would spoil the case.
        ASSERT_FLOAT_EQ(health.time, scene.healthRecord.duration);
        GameObject* other = GameObject::Create("Other");
        other->setLayer(c.otherLayer);

        // The hit is charged directly, without a physical collision; the layer of the other object
        // is what sets the belt apart.
        manager.ChargeHit(&scene.vehicle, other, c.relativeVelocity);
        EXPECT_NEAR(health.time, scene.healthRecord.duration * (1.0f - c.healthTaken), 1e-4f);
        EXPECT_EQ(LevelManager::LevelPlayerHitCount, c.hitsCounted);
    }
}

// Selects which kind of record is handed to ApplyPowerUp.
enum class Picked { PowerUp, Coin, Diamond };

// `started` points to the GameUI member expected to react. `playing` tells whether that meter runs
// at once: nitro, jump and rockets are filled and shown but stay stopped. For coins and diamonds
// `type` has no effect, as the power-up record is not passed on.
struct PowerUpCase {
    const char* name;
    Picked picked;
    PowerUpType type;
    Ref<Timer> GameUI::*started;      // null: no meter starts
    bool playing;
};

TEST(LevelVehicleTest, PickUpsStartTheirMetersAndCoinsOrDiamondsNothing) {
    const PowerUpCase cases[] = {
        {"speed", Picked::PowerUp, PowerUpType::Speed, &GameUI::nitro, false},
        {"gas", Picked::PowerUp, PowerUpType::Gas, &GameUI::gas, true},
        {"jump", Picked::PowerUp, PowerUpType::Jump, &GameUI::jump, false},
        {"rockets", Picked::PowerUp, PowerUpType::Rockets, &GameUI::rockets, false},
        {"shield", Picked::PowerUp, PowerUpType::Shield, &GameUI::shield, true},
        {"time", Picked::PowerUp, PowerUpType::Time, nullptr, false},
        {"coin", Picked::Coin, PowerUpType::Gas, nullptr, false},
        {"diamond", Picked::Diamond, PowerUpType::Gas, nullptr, false},
    };
    for (const PowerUpCase& c : cases) {
        SCOPED_TRACE(c.name);
        VehicleLevel scene;
        LevelManager& manager = scene.build();
        scene.steps(1);
        GameUI& hud = *scene.hud;
        // Members rather than timers are listed, so the loop below can compare each entry with the
        // case's `started`.
        Ref<Timer> GameUI::*const all[] = {&GameUI::gas,     &GameUI::health, &GameUI::nitro,
                                           &GameUI::rockets, &GameUI::jump,   &GameUI::shield};
        struct Before {
            bool active, playing;
            float time;
        };
        // A snapshot, because some meters are already shown or running; the others must keep
        // whatever state they had.
        std::vector<Before> before;
        for (auto meter : all) {
            const Timer& t = *(hud.*meter);
            before.push_back({t.gameObject().activeSelf(), t.isPlaying, t.time});
        }

        PowerUpProperties powerUp;
        powerUp.type = c.type;
        const CoinProperties coin{};
        const ScriptableDiamond diamond{};
        // Only the base type is passed, so ApplyPowerUp itself has to tell a power-up from a coin
        // or a diamond.
        const CollectableProperties* picked = &powerUp;
        if (c.picked == Picked::Coin) picked = &coin;
        if (c.picked == Picked::Diamond) picked = &diamond;
        manager.ApplyPowerUp(picked);

        for (std::size_t i = 0; i < std::size(all); ++i) {
            const Timer& t = *(hud.*all[i]);
            // A null `started` equals none of the entries, so for time, coins and diamonds all six
            // meters take the unchanged branch.
            if (all[i] == c.started) {
                EXPECT_TRUE(t.gameObject().activeSelf());
                EXPECT_FLOAT_EQ(t.time, t.properties->duration);
                EXPECT_EQ(t.isPlaying, c.playing);
            } else {
                EXPECT_EQ(t.gameObject().activeSelf(), before[i].active) << i;
                EXPECT_EQ(t.isPlaying, before[i].playing) << i;
                EXPECT_FLOAT_EQ(t.time, before[i].time) << i;
            }
        }
    }
}

}  // namespace
}  // namespace gr

namespace gr {
namespace {

TEST(LevelVehicleTest, AHitDriverFallsApartAndTheLevelEndsASecondLater) {
    VehicleLevel scene;
    LevelManager& manager = scene.build();
    manager.StartGame();
    Vehicle* vehicle = DataAndReferencesManager::player.get();
    ASSERT_NE(vehicle, nullptr);
    // The driver is hit only after the emission, when it is already separate from the vehicle.
    ASSERT_TRUE(scene.stepUntil([&] { return attracted(vehicle->rb.get()); }));
    std::vector<LevelEndedReason> ended;
    Subscription listening = LevelManager::OnLevelEnded.subscribe([&](LevelEndedReason r) { ended.push_back(r); });
    Character& driver = *vehicle->character;
    const Rigidbody2D* head = driver.rbs[0].get();

    // The handler is called directly in place of a real impact. The driver's parts join the
    // attracted bodies at once, while the end of the level is delayed.
    driver.OnCollisionEnter2D();
    EXPECT_TRUE(attracted(head));
    // With N whole steps in the delay, the level must still be running after N - 2 steps and be
    // over by N + 2. The margin absorbs the rounding of the division and the step in which the
    // timer is noticed.
    scene.steps(static_cast<int>(LevelManager::DRIVER_FALL_SECONDS / Time::fixedDeltaTime()) - 2);
    EXPECT_EQ(driver.restrictionJoints[0].get(), nullptr);  // the seat let go
    EXPECT_TRUE(ended.empty());
    scene.steps(4);
    EXPECT_EQ(ended, (std::vector<LevelEndedReason>{LevelEndedReason::PlayerDied}));
}

TEST(LevelVehicleTest, ARevivedPlayerComesOutOfANewPortalAwayFromThePlanet) {
    VehicleLevel scene;
    LevelManager& manager = scene.build();
    manager.StartGame();
    // A Ref and not a raw pointer, because it is tested after the vehicle is destroyed and must
    // then read as empty.
    Ref<Vehicle> first = DataAndReferencesManager::player;
    ASSERT_TRUE(first);
    ASSERT_TRUE(scene.stepUntil([&] { return first->wheels.AllWheelOnGround(); }));
    scene.steps(30);  // a second of position samples
    // Read before the revive, which hands the controller a new vehicle.
    const Vector2 recorded = scene.controller->LastVehiclePosition();
    const Portal* firstPortal = manager.sPortal.get();
    LevelManager::TryInvokeOnLevelEnded(LevelEndedReason::OutOfGas);
    int revived = 0;
    Subscription listening = LevelManager::OnPlayerRevived.subscribe([&] { ++revived; });

    LevelManager::Revive();
    Vehicle* second = DataAndReferencesManager::player.get();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.get());
    EXPECT_EQ(scene.controller->GetVehicle(), second);
    EXPECT_EQ(LevelManager::status, GameStatus::GameInProgress);
    EXPECT_FALSE(LevelManager::levelHasEnded);
    EXPECT_EQ(LevelManager::LevelRevives, 1);
    EXPECT_EQ(revived, 1);
    EXPECT_TRUE(scene.hud->gas->isPlaying);
    EXPECT_TRUE(scene.hud->health->isPlaying);
    // The old vehicle leaves the attracted list during the revive itself, although its object
    // lives until the end of the frame.
    EXPECT_FALSE(attracted(first->rb.get()));
    // The recorded spot is taken by the old vehicle's planet contact or is
    // free; either way the new portal stands on the line away from the planet.
    ASSERT_NE(manager.sPortal.get(), firstPortal);
    const Vector2 portal(manager.sPortal->transform().position());
    const Vector2 away = recorded.normalized();
    // The cross product with a unit vector is the portal's distance from the line through the
    // origin and the recorded spot. A portal at (6, 8) with direction (0.6, 0.8) gives 6 * 0.8 - 8
    // * 0.6 = 0.
    EXPECT_NEAR(portal.x * away.y - portal.y * away.x, 0.0f, 1e-3f);
    // The portal may be pushed outwards along the line but never nearer to the planet; the small
    // term allows for rounding.
    EXPECT_GE(portal.magnitude() + 1e-3f, recorded.magnitude());
    scene.steps(1);
    EXPECT_FALSE(first);  // destroyed at the end of the frame
}

}  // namespace
}  // namespace gr
