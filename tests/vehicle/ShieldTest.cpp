/*
 * Drives the shield bubble through its whole life: a pick-up raises it, the end of its meter or of
 * the level shrinks it, and meanwhile a static switch, AbsorberBase::absorb, tells black holes to
 * leave the vehicle alone. The fixture builds a bubble bound to its own meter and record, and the
 * tests raise the same events the game does, then run time forward and read scale and switch.
 * Other tests cover what the bubble takes from a vehicle, namely its size, material and position,
 * and its search for an empty area. The bubble has no proper radius until a vehicle has been
 * initialised.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bodies/Collectable.h"
#include "bodies/Portal.h"
#include "hazards/Blackhole.h"
#include "hazards/HazardTestSupport.h"
#include "level/BlackholeProperties.h"
#include "level/Database.h"
#include "level/LevelManager.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Shader.h"
#include "progress/DataAndReferencesManager.h"
#include "vehicle/Shield.h"

namespace gr::test {
namespace {

class ShieldTest : public HazardTest {
protected:
    // The database has to be in place, with planets as the blocking layer, before the bubble is
    // created, and the meter needs its record before it is handed to the bubble. The previous
    // database pointer is kept so that the destructor can put it back.
    ShieldTest() : savedDatabase_(DataAndReferencesManager::database) {
        database.reviveBlockingMask = ExtensionMethods::ToLayerMask(Layers::PLANET);
        DataAndReferencesManager::database = &database;
        shieldRecord.name = "powerup-shield";
        shieldRecord.type = PowerUpType::Shield;
        meterObject = &object("Shield Meter");
        meter = meterObject->AddComponent<Timer>();
        meter->properties = &shieldRecord;
        bubble = Shield::Create(&bubbleSprite, Layers::SHIELD, meter);
    }
    // The global outlives this fixture, so it must stop pointing at the database member that is
    // about to be destroyed.
    ~ShieldTest() override { DataAndReferencesManager::database = savedDatabase_; }

    // A vehicle whose body picture is `w` x `h` units, with one more picture
    // of 1 x 1 at `partAt` (local), initialised as the level arms it.
    Vehicle& vehicle(Vector2 at, float w, float h, Vector2 partAt = {}) {
        auto sprite = std::make_unique<Sprite>();
        // Sprites are sized in pixels at 100 to the unit, so a body 2 units wide gets 200 pixels.
        sprite->pixelWidth = w * 100.0f;
        sprite->pixelHeight = h * 100.0f;
        auto part = std::make_unique<Sprite>();
        part->pixelWidth = part->pixelHeight = 100.0f;
        GameObject& go = object("Vehicle", at, Layers::VEHICLE);
        auto* v = go.AddComponent<Vehicle>();
        v->rb = go.AddComponent<Rigidbody2D>();
        v->spriteRenderer = go.AddComponent<SpriteRenderer>();
        v->spriteRenderer->sprite = sprite.get();
        GameObject& extra = go.CreateChild("Driver");
        extra.transform().setLocalPosition({partAt.x, partAt.y, 0});
        auto* extraPicture = extra.AddComponent<SpriteRenderer>();
        extraPicture->sprite = part.get();
        v->otherParts.push_back(extraPicture);
        // The renderers hold plain pointers to the two sprites. Moving the owners into the
        // fixture's vector keeps the sprites alive, at the same addresses, after this method
        // returns.
        sprites.push_back(std::move(sprite));
        sprites.push_back(std::move(part));
        return *v;
    }

    void pickUpShield() { Collectable::InvokeOnCollectablePickUp(&shieldRecord); }
    // One axis stands for the whole scale.
    float bubbleScale() const { return bubble->transform().localScale().x; }

    Database database;
    PowerUpProperties shieldRecord;
    Sprite bubbleSprite;
    GameObject* meterObject = nullptr;
    Timer* meter = nullptr;
    Shield* bubble = nullptr;
    std::vector<std::unique_ptr<Sprite>> sprites;

private:
    const Database* savedDatabase_;
};

TEST_F(ShieldTest, TheAbsorbSwitchGoesOffAtTheStartOfTheGrowAndOnOnlyAtTheEndOfTheShrink) {
    EXPECT_TRUE(AbsorberBase::absorb);
    EXPECT_FALSE(bubble->gameObject().activeSelf()) << "hidden until the first pick-up";

    pickUpShield();
    EXPECT_FALSE(AbsorberBase::absorb);
    EXPECT_TRUE(bubble->gameObject().activeSelf());
    // The grow has two legs of SCALE_TIME: up past full size to OVERSHOOT, then back down to 1.
    // The looser tolerance here allows for the frame on which the turning point is sampled.
    run(Shield::SCALE_TIME);
    EXPECT_NEAR(bubbleScale(), Shield::OVERSHOOT, 0.02f);
    run(Shield::SCALE_TIME + 0.05f);
    EXPECT_NEAR(bubbleScale(), 1.0f, 1e-4f);

    // The end of the meter is raised by hand, so the test does not depend on how long the record
    // would let it run.
    meter->OnTimerEnd.invoke();
    run(Shield::SCALE_TIME - 0.1f);
    EXPECT_FALSE(AbsorberBase::absorb) << "still up while it shrinks";
    EXPECT_TRUE(bubble->gameObject().activeSelf());
    // The two waits add up to SCALE_TIME + 0.05, just past the end of the shrink. Switching absorb
    // on any sooner would expose the vehicle while the bubble is still visible.
    run(0.15f);
    EXPECT_TRUE(AbsorberBase::absorb);
    EXPECT_FALSE(bubble->gameObject().activeSelf());
}

TEST_F(ShieldTest, ASecondPickUpWhileShrinkingRaisesTheBubbleAgainAndALevelEndDropsIt) {
    pickUpShield();
    run(1.1f);
    meter->OnTimerEnd.invoke();
    // Stops partway through the shrink. If that shrink were left running beside the new grow, its
    // end would switch absorb back on and hide the raised bubble, which the checks after the next
    // wait would catch.
    run(0.2f);
    pickUpShield();
    run(1.1f);
    EXPECT_FALSE(AbsorberBase::absorb);
    EXPECT_NEAR(bubbleScale(), 1.0f, 1e-4f);

    // The meter has not ended this time, so the level's end alone has to start the shrink.
    LevelManager::OnLevelEnded.invoke(LevelEndedReason::OutOfGas);
    run(Shield::SCALE_TIME + 0.05f);
    EXPECT_TRUE(AbsorberBase::absorb);
}

TEST_F(ShieldTest, WithTheShieldUpABlackHoleRefusesTheVehicleButTheEndPortalTakesIt) {
    GameObject& cam = object("Game Camera");
    Camera* camera = cam.AddComponent<Camera>();
    LevelHooks::gameSceneCamera = [camera] { return camera; };
    BezierCurveProperties path;
    path.waypoints = {{0, 0}, {0, 1}};
    BlackholeProperties holeRecord;
    holeRecord.curve = &path;
    GameObject& holeObject = object("Black Hole", {0, 0}, Layers::HAZARD);
    auto* holeTrigger = holeObject.AddComponent<CircleCollider2D>();
    holeTrigger->setIsTrigger(true);
    auto* hole = holeObject.AddComponent<Blackhole>();
    // The hole gets its trigger collider before SetUp is called.
    hole->collider = holeTrigger;
    hole->SetUp(&holeRecord, {0, 0}, std::make_shared<Shader>("lens-distortion", "", ""));

    PortalSettings settings;
    GameObject& portalObject = object("End Portal", {20, 0}, Layers::PORTAL);
    auto* portal = portalObject.AddComponent<Portal>();
    portal->settings = &settings;
    auto* portalTrigger = portalObject.AddComponent<CircleCollider2D>();
    portalTrigger->setIsTrigger(true);
    portal->Initialise();

    std::vector<std::string> entered;
    Subscriptions subs;
    subs += hole->OnEnter.subscribe([&](GameObject*) { entered.push_back("black hole"); });
    subs += portal->OnEnter.subscribe([&](GameObject*) { entered.push_back("end portal"); });
    // The shield goes up before any vehicle exists, so absorb is already off at the first contact
    // with the hole.
    pickUpShield();

    GameObject& nearHole = object("Vehicle", {0, 0}, Layers::VEHICLE);
    solidBox(nearHole);
    // The vehicles are 20 units apart, each placed right on one trigger, so the list of entries
    // shows which of the two let its vehicle in.
    GameObject& nearPortal = object("Vehicle", {20, 0}, Layers::VEHICLE);
    solidBox(nearPortal);
    steps(3);
    EXPECT_EQ(entered, std::vector<std::string>{"end portal"});
    // A refused vehicle must not use up the hole: it stays untriggered.
    EXPECT_FALSE(hole->triggered);
}

TEST_F(ShieldTest, IsAreaEmptyOnlyWhereNoBlockingColliderIsWithinTheBubbleRadius) {
    Vehicle& car = vehicle({0, 0}, 2.0f, 2.0f);
    // The bubble takes its radius from the vehicle here, so r can only be read afterwards. For a
    // body of 2 x 2 it is about 1.414, the distance from centre to corner, plus PADDING.
    car.Initialise();
    const float r = bubble->col->radius();
    GameObject& planet = object("Planet", {10, 0}, Layers::PLANET);
    planet.AddComponent<CircleCollider2D>()->setRadius(3.0f);
    GameObject& coin = object("Coin", {-10, 0}, Layers::COLLECTABLE);
    coin.AddComponent<CircleCollider2D>()->setRadius(3.0f);
    steps(1);

    // The planet's edge is at 10 + 3 = 13. A bubble centred at 13 + r/2 reaches back to 13 - r/2
    // and overlaps it; one at 13 + r + 0.1 leaves a gap of 0.1. The coin is as large as the
    // planet, so only its layer explains the different answer.
    const struct {
        const char* name;
        Vector2 at;
        bool empty;
    } cases[] = {
        {"inside the planet", {10, 0}, false},
        {"clear of the planet's edge by less than the radius", {13.0f + r * 0.5f, 0}, false},
        {"clear of the planet by more than the radius", {13.0f + r + 0.1f, 0}, true},
        {"inside something off the blocking mask", {-10, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bubble->IsAreaEmpty(c.at), c.empty);
    }
}

TEST_F(ShieldTest, TheBubbleIsSizedOnceToTheFirstVehicleAndFollowsItsBody) {
    // Body 2 x 1 round the origin, its other picture 1 x 1 centred at (1.5, 0):
    // together x from -1 to 2, y from -0.5 to 0.5.
    Vehicle& first = vehicle({4, 0}, 2.0f, 1.0f, {1.5f, 0.0f});
    steps(1);
    first.Initialise();
    // The joint box is 3 x 1, so its half extents are 1.5 and 0.5 and the corner lies about 1.581
    // from the centre. PADDING is added once to the radius, and the sprite's side is the full
    // diameter.
    const float r = Vector3(1.5f, 0.5f, 0.0f).magnitude() + Shield::PADDING;
    EXPECT_NEAR(bubble->col->radius(), r, 1e-4f);
    EXPECT_NEAR(bubble->sprite->size.x, 2 * r, 1e-4f);
    EXPECT_NEAR(bubble->sprite->size.y, 2 * r, 1e-4f);
    EXPECT_EQ(bubble->sprite->sharedMaterial, first.spriteRenderer->sharedMaterial);
    EXPECT_TRUE(bubble->initialised);

    Vehicle& revived = vehicle({-6, 2}, 6.0f, 6.0f);
    steps(1);  // its first frame: the bubble follows this one now
    revived.Initialise();
    // Sized to this 6 x 6 body the radius would be at least 4.24, so an unchanged r shows that a
    // later Initialise does not resize the bubble.
    EXPECT_NEAR(bubble->col->radius(), r, 1e-4f);

    pickUpShield();
    // Moving the second vehicle, not the first, shows which body the bubble follows; the first one
    // is still at (4, 0).
    revived.rb->setPosition({-8, 3});
    steps(2);
    EXPECT_NEAR(bubble->rb->position().x, -8.0f, 1e-3f);
    EXPECT_NEAR(bubble->rb->position().y, 3.0f, 1e-3f);
}

}  // namespace
}  // namespace gr::test
