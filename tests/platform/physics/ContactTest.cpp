#include "PhysicsTestSupport.h"
#include "foundation/Errors.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace gr::testing {
namespace {

using ContactTest = PhysicsTest;

using Events = std::vector<std::string>;

TEST_F(ContactTest, BoxOnAStaticCircleBeginsStaysEveryStepAndEndsWhenLifted) {
    GameObject& planet = object("Planet");
    Rigidbody2D& planetBody = body(planet, RigidbodyType2D::Static);
    CircleCollider2D& surface = circle(planet, 2.0f);
    auto* planetLog = planet.AddComponent<ContactLog>();
    GameObject& crate = object("Box", {0.0f, 2.8f});
    body(crate);
    BoxCollider2D& crateShape = box(crate, {1.0f, 1.0f});
    auto* log = crate.AddComponent<ContactLog>();

    steps(60);
    ASSERT_FALSE(log->events.empty());
    EXPECT_EQ(log->folded(), (Events{"enter Planet", "stay Planet"}));
    EXPECT_EQ(planetLog->folded(), (Events{"enter Box", "stay Box"}));
    const std::size_t touchingSteps = log->events.size();

    // The enter, from the box's side: the planet's surface points up at it,
    // and the planet came at the falling box from below.
    const Collision2D& enter = log->collisions.front();
    EXPECT_EQ(enter.collider(), &surface);
    EXPECT_EQ(enter.otherCollider(), &crateShape);
    EXPECT_EQ(enter.rigidbody(), &planetBody);
    EXPECT_EQ(enter.gameObject(), &planet);
    ASSERT_GE(enter.contactCount(), 1);
    EXPECT_NEAR(enter.GetContact(0).normal.x, 0.0f, 1e-3f);
    EXPECT_NEAR(enter.GetContact(0).normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(enter.GetContact(0).point.y, 2.0f, 0.05f);
    EXPECT_GT(enter.relativeVelocity().y, 0.5f);
    // The planet's side sees the mirror image.
    const Collision2D& mirrored = planetLog->collisions.front();
    EXPECT_EQ(mirrored.collider(), &crateShape);
    EXPECT_NEAR(mirrored.GetContact(0).normal.y, -1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(mirrored.relativeVelocity().y, -enter.relativeVelocity().y);

    crate.transform().setPosition({0.0f, 6.0f});
    steps(1);
    EXPECT_EQ(log->folded(), (Events{"enter Planet", "stay Planet", "exit Planet"}));
    EXPECT_EQ(planetLog->folded(), (Events{"enter Box", "stay Box", "exit Box"}));
    EXPECT_EQ(log->collisions.back().contactCount(), 0);
    steps(5);
    EXPECT_EQ(log->events.size(), touchingSteps + 1);  // nothing after the exit
    // While they touched, every step but the first reported a stay.
    EXPECT_EQ(log->count("stay Planet"), static_cast<int>(touchingSteps) - 1);
}

TEST_F(ContactTest, ATriggerReportsOneEnterAndOneExitAndPushesNothing) {
    GameObject& zone = object("Zone");
    box(zone, {4.0f, 1.0f}).setIsTrigger(true);
    auto* zoneLog = zone.AddComponent<ContactLog>();
    GameObject& ball = object("Ball", {0.0f, 3.0f});
    Rigidbody2D& ballBody = body(ball);
    circle(ball, 0.25f);
    auto* ballLog = ball.AddComponent<ContactLog>();

    steps(80);
    EXPECT_LT(ballBody.position().y, -3.0f);  // fell straight through
    EXPECT_EQ(zoneLog->events, (Events{"trigger-enter Ball", "trigger-exit Ball"}));
    EXPECT_EQ(ballLog->events, (Events{"trigger-enter Zone", "trigger-exit Zone"}));
}

TEST_F(ContactTest, AChildColliderReportsToItsObjectAndToItsBodysObject) {
    GameObject& ground = staticFloor("Ground", 10.0f);
    auto* groundLog = ground.AddComponent<ContactLog>();
    GameObject& vehicle = object("Vehicle", {0.0f, 2.0f});
    Rigidbody2D& vehicleBody = body(vehicle);
    auto* vehicleLog = vehicle.AddComponent<ContactLog>();
    GameObject& bumper = vehicle.CreateChild("Bumper");
    bumper.transform().setLocalPosition({0.0f, -0.5f});
    CircleCollider2D& bumperShape = circle(bumper, 0.3f);
    auto* bumperLog = bumper.AddComponent<ContactLog>();

    steps(40);
    EXPECT_EQ(bumperShape.attachedRigidbody(), &vehicleBody);
    EXPECT_EQ(bumperLog->folded(), (Events{"enter Ground", "stay Ground"}));
    EXPECT_EQ(vehicleLog->folded(), (Events{"enter Ground", "stay Ground"}));
    EXPECT_EQ(groundLog->folded(), (Events{"enter Bumper", "stay Bumper"}));
    // The body's object hears it with the child's collider as its own.
    EXPECT_EQ(vehicleLog->collisions.front().otherCollider(), &bumperShape);
    EXPECT_EQ(vehicleLog->collisions.front().otherRigidbody(), &vehicleBody);
    // Resting on the bumper: the body sits 0.5 + 0.3 above the ground's top.
    EXPECT_NEAR(vehicleBody.position().y, 0.5f + 0.5f + 0.3f, 0.02f);
}

// Destroys something the moment its behaviour hears of the first contact.
class Wrecker : public Behaviour {
public:
    enum class Mode { DestroyOwnObject, DestroyOtherNow, DestroyOwnBody, DisableOwnCollider };
    Mode mode = Mode::DestroyOwnObject;
    void OnCollisionEnter2D(const Collision2D& c) override {
        switch (mode) {
            case Mode::DestroyOwnObject:
                Object::Destroy(gameObject());
                break;
            case Mode::DestroyOtherNow:
                Object::DestroyImmediate(c.gameObject());
                break;
            case Mode::DestroyOwnBody:
                Object::Destroy(c.otherRigidbody());
                break;
            case Mode::DisableOwnCollider:
                c.otherCollider()->setEnabled(false);
                break;
        }
    }
};

TEST_F(ContactTest, DestroyingInsideAContactHandlerIsSafeAndSilencesWhatWent) {
    struct Case {
        Wrecker::Mode mode;
        Events ground;  // what the ground hears of the ball
        Events ball;    // what the ball hears of the ground
    };
    const Case cases[] = {
        // The ball's side comes first; the ground never hears of it, and
        // nothing ends a pair that went with what was destroyed.
        {Wrecker::Mode::DestroyOwnObject, {}, {"enter Ground"}},
        {Wrecker::Mode::DestroyOtherNow, {}, {"enter Ground"}},
        {Wrecker::Mode::DestroyOwnBody, {}, {"enter Ground"}},
        // Disabled, not destroyed: the pair still ends properly.
        {Wrecker::Mode::DisableOwnCollider, {"enter Ball", "exit Ball"}, {"enter Ground", "exit Ground"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameObject& ball = dynamicBall("Ball", {0.0f, 1.2f}, 0.5f);
        Events heardByBall, heardByGround;
        ball.AddComponent<ContactLog>()->mirror = &heardByBall;
        ball.AddComponent<Wrecker>()->mode = c.mode;
        GameObject& ground = staticFloor("Ground", 4.0f);
        ground.AddComponent<ContactLog>()->mirror = &heardByGround;
        steps(30);
        EXPECT_EQ(ContactLog::fold(heardByBall), c.ball);
        EXPECT_EQ(ContactLog::fold(heardByGround), c.ground);
        EXPECT_EQ(PhysicsWorld::current().contacts().pairCount(), 0u);
        for (GameObject* go : engine.allObjects()) Object::DestroyImmediate(go);
    }
}

TEST_F(ContactTest, TheLayerMatrixDecidesWhichLayersTouch) {
    constexpr int BALLS = 8, FLOORS = 9;
    GameObject& floor = object("Floor");
    floor.setLayer(FLOORS);
    box(floor, {10.0f, 1.0f});
    GameObject& ball = object("Ball", {0.0f, 1.0f});
    ball.setLayer(BALLS);
    Rigidbody2D& ballBody = body(ball);
    circle(ball, 0.4f);
    auto* log = ball.AddComponent<ContactLog>();

    Physics2D::IgnoreLayerCollision(BALLS, FLOORS);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(FLOORS, BALLS));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(BALLS, BALLS));
    steps(60);
    EXPECT_LT(ballBody.position().y, -1.0f);
    EXPECT_TRUE(log->events.empty());

    // Back above the floor on another layer, it lands.
    ball.setLayer(0);
    ballBody.setPosition({0.0f, 1.0f});
    ballBody.setVelocity({0.0f, 0.0f});
    steps(30);
    EXPECT_NEAR(ballBody.position().y, 0.9f, 0.02f);
    EXPECT_EQ(log->folded(), (Events{"enter Floor", "stay Floor"}));

    // Ignoring its new layer ends the contact.
    Physics2D::IgnoreLayerCollision(0, FLOORS);
    steps(2);
    EXPECT_EQ(log->folded(), (Events{"enter Floor", "stay Floor", "exit Floor"}));
    EXPECT_THROW(Physics2D::IgnoreLayerCollision(32, 0), ArgumentOutOfRangeError);
    EXPECT_THROW(Physics2D::GetIgnoreLayerCollision(0, -1), ArgumentOutOfRangeError);
}

TEST_F(ContactTest, DisabledBehavioursStillHearContacts) {
    staticFloor("Floor", 4.0f);
    GameObject& ball = dynamicBall("Ball", {0.0f, 1.0f}, 0.4f);
    auto* log = ball.AddComponent<ContactLog>();
    log->setEnabled(false);
    steps(20);
    EXPECT_EQ(log->folded(), (Events{"enter Floor", "stay Floor"}));
    // An inactive object hears nothing.
    ball.SetActive(false);
    const std::size_t heard = log->events.size();
    steps(5);
    EXPECT_EQ(log->events.size(), heard);
}

TEST_F(ContactTest, BehavioursAddedOrCopiedLaterHearContactsToo) {
    staticFloor("Floor", 20.0f);
    GameObject& ball = dynamicBall("Ball", {0.0f, 1.0f}, 0.4f);
    steps(20);
    auto* late = ball.AddComponent<ContactLog>();
    steps(2);
    EXPECT_EQ(late->folded(), (Events{"stay Floor"}));
    // A copy of the ball, listener and all, meets the floor on its own.
    GameObject* copy = Instantiate(ball, Vector3{5.0f, 1.0f}, 0.0f);
    auto* copied = copy->GetComponent<ContactLog>();
    copied->events.clear();  // the copy starts with what the original had heard
    steps(20);
    EXPECT_EQ(copied->folded(), (Events{"enter Floor", "stay Floor"}));
}

class Thrower : public Behaviour {
public:
    void OnCollisionEnter2D(const Collision2D&) override { throw std::runtime_error("bad handler"); }
};

TEST_F(ContactTest, AThrowingHandlerIsLoggedAndTheOthersStillHear) {
    LogCapture logs;
    GameObject& floor = staticFloor("Floor", 4.0f);
    auto* floorLog = floor.AddComponent<ContactLog>();
    GameObject& ball = dynamicBall("Ball", {0.0f, 1.0f}, 0.4f);
    ball.AddComponent<Thrower>();
    auto* ballLog = ball.AddComponent<ContactLog>();
    steps(20);
    EXPECT_TRUE(logs.contains("OnCollisionEnter2D of \"Ball\""));
    EXPECT_TRUE(logs.contains("bad handler"));
    EXPECT_EQ(ballLog->folded(), (Events{"enter Floor", "stay Floor"}));
    EXPECT_EQ(floorLog->folded(), (Events{"enter Ball", "stay Ball"}));
}

}  // namespace
}  // namespace gr::testing
