// UFOs made from their template: the orbit and facing of orbiters at half
// the step angle, the beam that toggles only while the UFO is on screen,
// the beam's suction, and rams: on the dome a crash (once), elsewhere a knock.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/Random.h"
#include "hazards/HazardTestSupport.h"
#include "hazards/Orbiter.h"
#include "hazards/UFO.h"
#include "level/ScriptableOrbiter.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/GraphicsSystem.h"
#include "platform/graphics/ParticleSystem.h"

namespace gr::test {
namespace {

class UFOTest : public HazardTemplateTest {
protected:
    UFOTest() {
        Random::InitState(5);
        engine.addSystem<GraphicsSystem>();
        GameObject& cam = object("Camera", {0, 0});
        cam.transform().setPosition({0, 0, -10});
        camera = cam.AddComponent<Camera>();
        camera->orthographicSize = 10.0f;
        planet = &object("Planet", {0, -6}, Layers::PLANET);
        record.name = "test-ufo";
        record.orbitSpeed = {60, 60};
        record.rotateClockwise = true;
        record.scanningInterval = 2.0f;
        record.absorbtionTime = 0.6f;
        record.crashedSprite = AssetRef::sprite("ufo-crashed");
        LevelHooks::registerRigidbody = [this](Rigidbody2D& rb) { registered.push_back(&rb); };
        destroyed_ = UFO::OnDestroyedUFO.subscribe([this] { ++destroyedCount; });
    }

    // A UFO above the planet, beam towards it, as the level places one.
    UFO& ufoAt(Vector2 at, bool orbiting = true) {
        if (!orbiting) record.orbitSpeed = {0, 0};
        UFO* ufo = instantiate("ufo", at).GetComponent<UFO>();
        ufo->SetUp(&record, planet, true, true);
        return *ufo;
    }
    // The beam's state after each of `frames` frames.
    std::vector<bool> beamOver(const UFO& ufo, int frames) {
        std::vector<bool> states;
        for (int i = 0; i < frames; ++i) {
            steps(1);
            states.push_back(ufo.isScanning());
        }
        return states;
    }
    static int toggles(const std::vector<bool>& states) {
        int n = 0;
        for (std::size_t i = 1; i < states.size(); ++i) n += states[i] != states[i - 1] ? 1 : 0;
        return n;
    }

    Camera* camera = nullptr;
    GameObject* planet = nullptr;
    ScriptableUFO record;
    std::vector<Rigidbody2D*> registered;
    int destroyedCount = 0;

private:
    Subscription destroyed_;
};

TEST_F(UFOTest, CirclesItsPlanetHalfADegreeAStepWithItsUndersideToIt) {
    UFO& ufo = ufoAt({0, -1});
    EXPECT_EQ(ufo.ufo, &record);
    steps(1);
    const Vector2 v = ufo.body()->velocity();
    EXPECT_NEAR(v.magnitude(), 60.0f * Time::fixedDeltaTime(), 1e-3f);
    // Along the chord to the point half a degree on (clockwise: counter-clockwise on screen).
    const Vector3 aim = Orbiter::RotatePointAroundPivot({0, -1, 0}, {0, -6, 0}, 0.5f);
    const Vector2 chord = (Vector2{aim.x, aim.y} - Vector2{0, -1}).normalized();
    EXPECT_NEAR(Vector2::dot(v.normalized(), chord), 1.0f, 1e-4f);
    steps(300);
    const Vector3 p = ufo.transform().position();
    const Vector2 off{p.x, p.y + 6.0f};
    EXPECT_NEAR(off.magnitude(), 5.0f, 0.1f);
    // 6 s at 1.2 units a second: about 80 degrees on, counter-clockwise on screen.
    EXPECT_NEAR(off.angleDegrees(), 90.0f + 80.0f, 10.0f);
    // Underside to the planet: up is the way out from its centre.
    const Vector3 up = ufo.transform().up();
    EXPECT_NEAR(Vector2::dot(Vector2{up.x, up.y}, off.normalized()), 1.0f, 1e-3f);
}

TEST_F(UFOTest, TheBeamTogglesEveryIntervalOnlyWhileTheUFOIsOnScreen) {
    UFO& ufo = ufoAt({40, -1}, false);
    // Off screen for 10 s: the beam never switches.
    EXPECT_EQ(toggles(beamOver(ufo, 500)), 0);
    EXPECT_FALSE(ufo.isScanning());

    camera->transform().setPosition({40, 0, -10});
    const std::vector<bool> seen = beamOver(ufo, 310);
    // On at the first frame it is seen, then every 2 s: off, on, off.
    std::vector<int> at;
    for (std::size_t i = 1; i < seen.size(); ++i) {
        if (seen[i] != seen[i - 1]) at.push_back(static_cast<int>(i));
    }
    ASSERT_EQ(at.size(), 4u);
    EXPECT_LE(at[0], 2);
    EXPECT_TRUE(seen[static_cast<std::size_t>(at[0])]);
    for (std::size_t i = 1; i < at.size(); ++i) EXPECT_NEAR((at[i] - at[i - 1]) * Time::fixedDeltaTime(), 2.0f, 0.03f);
    EXPECT_TRUE(ufo.scannerCollider->enabled() == ufo.isScanning());
}

TEST_F(UFOTest, TheBeamSucksTheVehicleUpUnlessTheShieldIsUp) {
    for (const bool shield : {true, false}) {
        SCOPED_TRACE(shield ? "shield up" : "no shield");
        AbsorberBase::absorb = !shield;
        UFO& ufo = ufoAt({0, 0}, false);
        steps(2);
        ASSERT_TRUE(ufo.isScanning());
        std::vector<GameObject*> entered, absorbed;
        Subscription e = ufo.OnEnter.subscribe([&](GameObject* g) {
            entered.push_back(g);
            g->GetComponent<Rigidbody2D>()->setSimulated(false);
        });
        Subscription a = ufo.OnAbsorbed.subscribe([&](GameObject* g) { absorbed.push_back(g); });
        // Under the saucer, in the beam, not touching the hull.
        GameObject& vehicle = vehicleAt({0, -2.2f});
        steps(2);
        if (shield) {
            EXPECT_TRUE(entered.empty());
            EXPECT_FALSE(ufo.triggered);
        } else {
            ASSERT_EQ(entered, (std::vector<GameObject*>{&vehicle}));
            run(record.absorbtionTime + 0.02f);
            EXPECT_EQ(absorbed, (std::vector<GameObject*>{&vehicle}));
            EXPECT_NEAR(vehicle.transform().localScale().x, 0.0f, 1e-4f);
            EXPECT_NEAR(Vector3::distance(vehicle.transform().position(), ufo.transform().position()), 0.0f, 1e-3f);
            // Caught: it scans no more.
            EXPECT_EQ(toggles(beamOver(ufo, 150)), 0);
        }
        Object::Destroy(vehicle);
        Object::Destroy(ufo.gameObject());
        steps(1);
    }
}

TEST_F(UFOTest, RammingTheDomeCrashesItOnceAndAnyOtherBumpOnlyKnocksIt) {
    struct Case {
        const char* what;
        Vector2 from, velocity;
        bool crash;
    };
    const Case cases[] = {
        {"from above, onto the dome", {0, 3.0f}, {0, -8}, true},
        {"from the side, into the hull", {-3.2f, -0.15f}, {8, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        destroyedCount = 0;
        registered.clear();
        camera->transform().setPosition({100, 100, -10});  // off screen: no beam in the way
        UFO& ufo = ufoAt({0, 0});
        steps(2);
        GameObject& vehicle = vehicleAt(c.from, c.velocity);
        steps(30);
        EXPECT_FALSE(ufo.isOrbiting());
        EXPECT_EQ(ufo.body()->bodyType(), RigidbodyType2D::Dynamic);
        EXPECT_EQ(ufo.isCrashed(), c.crash);
        EXPECT_EQ(destroyedCount, c.crash ? 1 : 0);
        // Only a crashed UFO falls to the planets; a knocked one drifts.
        EXPECT_EQ(registered.size(), c.crash ? 1u : 0u);
        if (c.crash) {
            EXPECT_EQ(ufo.spriteRenderer->sprite, sprites.find("ufo-crashed"));
            EXPECT_TRUE(ufo.crashedParticles->isPlaying());
            // A second ram raises nothing, and the beam is off for good.
            vehicle.GetComponent<Rigidbody2D>()->setVelocity({0, 0});
            vehicle.transform().setPosition(ufo.transform().position() + Vector3{0, 3, 0});
            vehicle.GetComponent<Rigidbody2D>()->setVelocity({0, -8});
            camera->transform().setPosition({0, 0, -10});
            const std::vector<bool> beam = beamOver(ufo, 150);
            EXPECT_EQ(destroyedCount, 1);
            EXPECT_EQ(toggles(beam), 0);
            EXPECT_FALSE(ufo.isScanning());
        }
        Object::Destroy(vehicle);
        Object::Destroy(ufo.gameObject());
        steps(1);
    }
}

}  // namespace
}  // namespace gr::test
