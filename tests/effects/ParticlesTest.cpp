// The vehicle's particle effects on the shipped rover and the shipped effect
// templates, on level 1's planet: dust where the tyres touch the ground and
// never in the air, engine smoke from the health meter, a rocket puff only on
// a launch from the ground, nothing at all with effects switched off, and
// neither physics nor the game's random stream disturbed by any of it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "effects/ParticleSystemController.h"
#include "effects/ParticlesManager.h"
#include "foundation/Random.h"
#include "platform/engine/Engine.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/save/MemorySaveStore.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/SettingsKeys.h"
#include "vehicle/Rocket.h"
#include "vehicle/ShippedVehicles.h"
#include "vehicle/Timer.h"

namespace gr {
namespace {

// Each test builds its own World, which carries the whole scene and the helpers that drive it.
// Time passes only through World's helpers, so every count of steps below can be read as simulated
// time.
class ParticlesTest : public ::testing::Test {
protected:
    // The store is static and would outlive the test that set it. Dropping it here keeps one
    // test's effects setting from reaching the next.
    void TearDown() override { DataAndReferencesManager::store.reset(); }

    // The level's pieces the effects stand on: the setting, the HUD's
    // health meter (full) and the manager, then the rover with two basic
    // rockets, armed a little above the planet's top.
    struct World {
        // The engine has to stay the first member: shipped is built from it, and members are
        // destroyed in reverse order, so shipped goes while the engine still exists.
        Engine engine;
        test::ShippedVehicles shipped{engine};
        Planet* planet = nullptr;
        float surface = 0.0f;
        Timer* health = nullptr;
        ParticlesManager* manager = nullptr;
        Vehicle* rover = nullptr;

        // The order matters. The effects setting is in the store before the manager and the rover
        // are made, so both start under it, and the rockets are fitted before they are armed. The
        // argument above is the gap between the planet's surface and the rover's spawn point; the
        // larger value used below starts the rover in the air.
        explicit World(bool effectsOn, float above = 1.2f) {
            auto store = std::make_shared<MemorySaveStore>();
            store->save(SettingsKeys::effectsKey, effectsOn);
            DataAndReferencesManager::store = store;
            planet = &shipped.planet("planet-rock", {0, 0}, 1.2f);
            // The factor must match the 1.2 passed to planet() in the line before. A collider
            // radius of 5, for example, would put the surface 6 units from the centre.
            surface = planet->surfaceCollider->radius() * 1.2f;
            health = GameObject::Create("Health")->AddComponent<Timer>();
            health->fill = 1.0f;
            manager = &ParticlesManager::AddToScene(shipped.templates, health);
            rover = &shipped.spawn("vehicle-rover", {0, surface + above});
            shipped.hookWheels(*rover);
            shipped.fitRockets(*rover, "rocket-basic");
            engine.tick(Time::fixedDeltaTime());
            shipped.arm(*rover);
        }
        // The speed is set again before each tick. Without a speed argument the rover is held to
        // zero speed with full motor torque, so it does not simply coast on from an earlier call.
        void steps(int n, float speed = 0.0f) {
            for (int i = 0; i < n; ++i) {
                rover->SetSpeed(speed, rover->vehicleProperties->maxMotorTorque);
                engine.tick(Time::fixedDeltaTime());
            }
        }
        // Steps until every wheel is down (at most two seconds).
        void settle() {
            // The loop gives up quietly after 100 steps, so a test that depends on ground contact
            // has to notice a failed landing through its own checks. The ten extra steps let
            // contact last a little before anything is measured.
            for (int i = 0; i < 100 && !rover->wheels.AllWheelOnGround(); ++i) steps(1);
            steps(10);
        }
        // Keeps one entry per wheel, in wheel order, with null where the manager holds no dust for
        // that wheel's collider. The size therefore stays the number of wheels, and a missing
        // effect shows up as null instead of a shorter list.
        std::vector<Dust*> dusts() const {
            std::vector<Dust*> all;
            for (const auto& wheel : rover->wheels.wheels) {
                const auto found = manager->WheelDust.find(wheel->circleCollider->instanceId());
                all.push_back(found != manager->WheelDust.end() ? found->second.get() : nullptr);
            }
            return all;
        }
        // Passing true also finds puffs on inactive objects. A rocket without a puff gives a null
        // entry, so the list stays in step with the rockets.
        std::vector<RocketSmoke*> puffs() const {
            std::vector<RocketSmoke*> all;
            for (const auto& rocket : rover->rockets->rockets) {
                all.push_back(rocket->GetComponentInChildren<RocketSmoke>(true));
            }
            return all;
        }
        // Throws the rover straight away from the planet. The planet is centred on the origin, so
        // the body's normalized position is the outward direction. Body and both wheels get the
        // same velocity, replacing what they had, so that they leave together; the joints are
        // switched off first so that they do not act on the parts during the throw.
        void lift(float speed) {
            for (const auto& wheel : rover->wheels.wheels) wheel->distanceJoint->setEnabled(false);
            const Vector2 away = rover->rb->position().normalized() * speed;
            for (Rigidbody2D* body : std::vector<Rigidbody2D*>{rover->rb.get(), rover->wheels[0].wheelBody.get(),
                                                               rover->wheels[1].wheelBody.get()}) {
                body->setVelocity(away);
            }
        }
    };

    // Counts the particles born within the last given seconds. The small margin absorbs rounding
    // in ages summed step by step: with 0.4 s, a grain of age 0.39995 that was born right at the
    // limit is not counted as young.
    static int youngerThan(const ParticleSystem& system, float seconds) {
        int young = 0;
        for (const auto& p : system.particles()) young += p.age < seconds - 1e-4f;
        return young;
    }
};

TEST_F(ParticlesTest, IntensitiesAreClampedInterpolationsBetweenTheTemplatesLimits) {
    World world(true);
    world.settle();
    Smoke& smoke = *world.manager->smoke;
    ParticleSystem& system = *smoke.particles;
    struct Case {
        float intensity;
        float share;  // of the way from the minimum to the maximum
    };
    // Values outside 0 to 1 must land on the nearer limit. NaN is listed because it compares false
    // with everything and can slip through an ordinary clamp; here it has to act like 0. For a
    // traced case, limits of 10 and 50 with intensity 0.25 give a rate of 10 + 40 x 0.25 = 20.
    for (const Case c : {Case{-1.0f, 0.0f}, Case{0.0f, 0.0f}, Case{0.25f, 0.25f}, Case{1.0f, 1.0f}, Case{10.0f, 1.0f},
                         Case{std::nanf(""), 0.0f}}) {
        SCOPED_TRACE(c.intensity);
        smoke.SetIntensity(c.intensity);
        EXPECT_FLOAT_EQ(system.emission.rateOverTime.constant(),
                        smoke.minEmissionRateTime + (smoke.maxEmissionRateTime - smoke.minEmissionRateTime) * c.share);
        const float vx = smoke.minVelocities.x + (smoke.maxVelocities.x - smoke.minVelocities.x) * c.share;
        // The sideways velocity is a range mirrored around zero, from -vx to vx, so a higher
        // intensity spreads the smoke equally to both sides.
        EXPECT_FLOAT_EQ(system.velocityOverLifetime.x.constantMax, vx);
        EXPECT_FLOAT_EQ(system.velocityOverLifetime.x.constantMin, -vx);
        const Color first = system.colorOverLifetime.color.colorKeys().front().color;
        EXPECT_NEAR(first.r, smoke.minColor.r + (smoke.maxColor.r - smoke.minColor.r) * c.share, 1e-5f);
        EXPECT_FLOAT_EQ(system.colorOverLifetime.color.colorKeys().front().time, 0.0f);
    }
    // Only the first colour key changes; the others and every alpha key stay.
    const auto keysBefore = system.colorOverLifetime.color.colorKeys();
    const auto alphaBefore = system.colorOverLifetime.color.alphaKeys();
    smoke.SetColor(0.5f);
    EXPECT_EQ(system.colorOverLifetime.color.colorKeys().size(), keysBefore.size());
    EXPECT_EQ(system.colorOverLifetime.color.colorKeys().back(), keysBefore.back());
    EXPECT_EQ(system.colorOverLifetime.color.alphaKeys(), alphaBefore);

    // A rocket puff's colour step also sets the birth alpha.
    RocketSmoke& puff = *world.puffs().front();
    // Fixed limits replace the template's so that the result can be worked out: alpha is 0.2 +
    // (1.0 - 0.2) x 0.5 = 0.6, and green goes halfway from 1 to 0, which is 0.5.
    puff.minColor = Color(1, 1, 1, 0.2f);
    puff.maxColor = Color(0, 0, 0, 1.0f);
    puff.SetColor(0.5f);
    EXPECT_NEAR(puff.particles->colorOverLifetime.color.alphaKeys().front().alpha, 0.6f, 1e-5f);
    EXPECT_NEAR(puff.particles->colorOverLifetime.color.colorKeys().front().color.g, 0.5f, 1e-5f);
}

TEST_F(ParticlesTest, DustRisesWhereTheTyresRollAndNeverFollowsThemIntoTheAir) {
    World world(true);
    const std::vector<Dust*> dusts = world.dusts();
    ASSERT_EQ(dusts.size(), 2u);
    for (Dust* dust : dusts) {
        ASSERT_NE(dust, nullptr);
        EXPECT_EQ(dust->transform().parent(), nullptr) << "dust is a free object, not a part of the vehicle";
        EXPECT_FALSE(dust->isPlaying()) << "no dust before a wheel touches the ground";
    }
    world.settle();
    world.steps(90, -600.0f);
    int rolled = 0;
    for (Dust* dust : dusts) {
        EXPECT_TRUE(dust->isPlaying());
        // With the planet centred on the origin, the length of the dust's position is its distance
        // from the centre, which has to match the surface radius.
        EXPECT_NEAR(Vector2(dust->transform().position()).magnitude(), world.surface, 0.1f)
            << "on the ground where the tyre touches it";
        // The grains of both wheels are added up, so a wheel that briefly raises little dust does
        // not fail the test alone.
        rolled += dust->particles->particleCount();
    }
    EXPECT_GT(rolled, 10) << "rolling kicks dust up";

    // Thrown off the planet: no dust is born any more, and once the last
    // grains have lived out their lives the systems rest.
    world.lift(12.0f);
    // The throw needs a few steps to break contact, so the clock for the dust starts only when no
    // wheel touches any more. The limit of 20 steps keeps a failed throw from looping forever; the
    // assertion after the loop then reports it.
    int flown = 0;
    while (world.rover->wheels.AnyWheelOnGround() && flown < 20) {
        world.steps(1);
        ++flown;
    }
    ASSERT_TRUE(world.rover->wheels.NoneWheelsOnGround());
    world.steps(20);
    // Twenty steps have passed since the last contact, so a grain younger than that would have
    // been born in the air. Older grains may still be drifting, which is why the total count is
    // left for the later check.
    for (Dust* dust : dusts) EXPECT_EQ(youngerThan(*dust->particles, 20 * Time::fixedDeltaTime()), 0);
    world.steps(50);
    for (Dust* dust : dusts) {
        EXPECT_TRUE(dust->particles->isPaused());
        EXPECT_EQ(dust->particles->particleCount(), 0);
    }
}

TEST_F(ParticlesTest, AWheelBackOnTheGroundBeforeItsDustSettledKeepsItsDustGoing) {
    World world(true);
    std::optional<Collision2D> landing, takeOff;
    // Declared after the two optionals its handlers write to, so it is destroyed before them and
    // no handler can outlive its target.
    Subscriptions seen;
    seen += world.rover->wheels.OnLandedWithAnyWheel.subscribe([&](const Collision2D& c) { landing = c; });
    seen += world.rover->wheels.OnTookOffWithAnyWheel.subscribe([&](const Collision2D& c) { takeOff = c; });
    world.settle();
    world.steps(10, -600.0f);
    ASSERT_TRUE(landing.has_value());
    // The landing's otherCollider() is the wheel's own collider, whose id is the key in WheelDust.
    // Indexing a map with an unknown key inserts an empty entry, so the null check that follows
    // also covers a wheel without dust.
    Dust* dust = world.manager->WheelDust[landing->otherCollider()->instanceId()].get();
    ASSERT_NE(dust, nullptr);

    // A bounce: the tyre leaves the ground and touches it again a tenth of a
    // second later, well within the dust's lifetime.
    ASSERT_FALSE(takeOff.has_value());
    // The bounce is played by raising the events by hand with the recorded landing, so the tyre
    // really stays down throughout. The assertion before it makes sure that no true take-off has
    // already started a pause of its own.
    world.rover->wheels.OnTookOffWithAnyWheel.invoke(*landing);
    world.steps(5, -600.0f);
    world.rover->wheels.OnLandedWithAnyWheel.invoke(*landing);
    // Long enough for the pause that the take-off scheduled to come due. If the second landing did
    // not count, the dust would stop within this stretch.
    world.steps(60, -600.0f);
    EXPECT_TRUE(dust->isPlaying()) << "the take-off's late pause leaves a wheel that is down again alone";
}

TEST_F(ParticlesTest, EngineSmokeStaysAwayAtGoodHealthAndThickensAndDarkensAsItRunsOut) {
    struct Case {
        float health;
        bool smokes;
    };
    // The middle case is a damaged vehicle that must still run without smoke, so smoke is not
    // merely tied to health below full.
    for (const Case c : {Case{1.0f, false}, Case{0.85f, false}, Case{0.05f, true}}) {
        SCOPED_TRACE(c.health);
        World world(true);
        Smoke* smoke = world.manager->smoke.get();
        ASSERT_NE(smoke, nullptr);
        EXPECT_EQ(smoke->transform().parent(), &world.rover->transform());
        EXPECT_EQ(smoke->transform().localPosition(), world.rover->vehicleProperties->smokePosition);
        // The meter changes only after the rover and its smoke exist, so the smoke has to follow
        // the meter and cannot rely on a value read at spawn.
        world.health->fill = c.health;
        world.settle();
        world.steps(60);
        const ParticleSystem& system = *smoke->particles;
        const Color first = system.colorOverLifetime.color.colorKeys().front().color;
        if (c.smokes) {
            EXPECT_GT(system.particleCount(), 20);
            EXPECT_GT(system.emission.rateOverTime.constant(), smoke->minEmissionRateTime);
            EXPECT_LT(first.r, smoke->minColor.r - 0.4f) << "darker as the vehicle breaks";
        } else {
            EXPECT_EQ(system.particleCount(), 0);
            EXPECT_FLOAT_EQ(system.emission.rateOverTime.constant(), smoke->minEmissionRateTime);
            EXPECT_FLOAT_EQ(first.r, smoke->minColor.r);
            EXPECT_FLOAT_EQ(first.b, smoke->minColor.b);
        }
    }
}

TEST_F(ParticlesTest, RocketsPuffOnceOnALaunchFromTheGroundAndNeverInTheAir) {
    {
        World world(true, 4.0f);
        ASSERT_TRUE(world.rover->wheels.NoneWheelsOnGround());
        world.rover->rockets->FireRockets(true);
        world.steps(10);
        for (RocketSmoke* puff : world.puffs()) {
            ASSERT_NE(puff, nullptr);
            EXPECT_FALSE(puff->isPlaying());
            EXPECT_EQ(puff->particles->particleCount(), 0);
        }
    }
    World world(true);
    world.settle();
    world.rover->rockets->FireRockets(true);
    world.steps(5);
    const std::vector<RocketSmoke*> puffs = world.puffs();
    ASSERT_EQ(puffs.size(), 2u);
    for (RocketSmoke* puff : puffs) {
        EXPECT_TRUE(puff->isPlaying());
        EXPECT_GT(puff->particles->particleCount(), 3);
        // The absolute value allows for a mirrored parent, which turns the scale negative. The
        // world scale is checked because the puff must not take on the size of the objects above
        // it.
        EXPECT_NEAR(std::abs(puff->transform().lossyScale().x), 1.0f, 1e-4f) << "the smoke keeps its own size";
    }
    // The puff fades out over 0.6 s while the rockets still fire.
    world.steps(30);
    for (RocketSmoke* puff : puffs) {
        EXPECT_FLOAT_EQ(puff->particles->emission.rateOverTime.constant(), puff->minEmissionRateTime);
    }
    world.rover->rockets->FireRockets(false);
    // Checks emission rather than playing, since grains already in the air may live on after the
    // rockets stop.
    for (RocketSmoke* puff : puffs) EXPECT_FALSE(puff->particles->isEmitting());
}

TEST_F(ParticlesTest, WithEffectsSwitchedOffNoVehicleGetsAnyEffect) {
    World world(false);
    world.settle();
    world.steps(60, -600.0f);
    world.rover->rockets->FireRockets(true);
    world.steps(10);
    EXPECT_FALSE(world.manager->following());
    EXPECT_TRUE(world.manager->WheelDust.empty());
    EXPECT_FALSE(world.manager->smoke);
    // Inactive objects are searched too, so a particle system that was created and merely switched
    // off would also fail the test.
    EXPECT_TRUE(world.engine.findObjectsOfType<ParticleSystem>(true).empty());
}

TEST_F(ParticlesTest, EffectsLeaveThePhysicsAndTheGamesRandomStreamAlone) {
    struct Outcome {
        Vector2 position;
        float rotation = 0;
        Vector2 velocity;
        std::uint32_t nextRandom = 0;
    };
    // Both runs start from the same seed and get the same inputs. Low health, rolling both ways, a
    // launch and its end put the effects to work, so any influence they have would show in the
    // outcome.
    auto run = [](bool effectsOn) {
        Random::InitState(7);
        World world(effectsOn);
        world.health->fill = 0.1f;
        world.settle();
        world.steps(60, -600.0f);
        world.rover->rockets->FireRockets(true);
        world.steps(20);
        world.rover->rockets->FireRockets(false);
        world.steps(40, 600.0f);
        // The random number is drawn last. One extra draw by an effect anywhere in the run would
        // shift the stream and change this value.
        return Outcome{world.rover->rb->position(), world.rover->rb->rotation(), world.rover->rb->velocity(),
                       Random::NextU32()};
    };
    const Outcome on = run(true);
    const Outcome off = run(false);
    // Compares bits, not rounded values: even a difference in the last digit of a float means that
    // the effects touched the physics.
    EXPECT_EQ(std::memcmp(&on.position, &off.position, sizeof on.position), 0);
    EXPECT_EQ(std::memcmp(&on.velocity, &off.velocity, sizeof on.velocity), 0);
    EXPECT_EQ(on.rotation, off.rotation);
    EXPECT_EQ(on.nextRandom, off.nextRandom);
}

}  // namespace
}  // namespace gr
