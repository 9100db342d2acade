#include <algorithm>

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

TEST_F(ContactTest, ARemovedBehaviourFallsSilentAndTheOthersKeepHearing) {
    staticFloor("Floor", 20.0f);
    GameObject& ball = dynamicBall("Ball", {0.0f, 1.0f}, 0.4f);
    std::vector<std::string> heard;
    auto* first = ball.AddComponent<ContactLog>();
    first->mirror = &heard;
    auto* second = ball.AddComponent<ContactLog>();
    steps(20);
    Object::Destroy(first);
    steps(1);  // the removal lands at the end of the frame
    const std::size_t heardBefore = heard.size();
    second->events.clear();
    auto* third = ball.AddComponent<ContactLog>();
    steps(3);
    EXPECT_EQ(heard.size(), heardBefore);
    EXPECT_EQ(second->folded(), (Events{"stay Floor"}));
    EXPECT_EQ(third->folded(), (Events{"stay Floor"}));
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

// ---------------------------------------------------------------- contact points

// Reads the points of every contact it hears, during the hook.
class PointReader : public Behaviour {
public:
    struct Reading {
        std::string kind;
        std::vector<ContactPoint2D> points;
    };
    std::vector<Reading> readings;
    std::vector<std::string>* order = nullptr;

    void OnCollisionEnter2D(const Collision2D& c) override { read("enter", c); }
    void OnCollisionStay2D(const Collision2D& c) override { read("stay", c); }
    void OnCollisionExit2D(const Collision2D& c) override { read("exit", c); }

private:
    void read(const char* kind, const Collision2D& c) {
        if (order != nullptr) order->push_back("read");
        Reading r{kind, {}};
        for (int i = 0; i < c.contactCount(); ++i) r.points.push_back(c.GetContact(i));
        EXPECT_EQ(c.contacts().size(), r.points.size());
        readings.push_back(std::move(r));
    }
};

// Hears every contact and looks only at what it touched, as most of the
// game's hooks do.
class ColliderOnlyHooks : public Behaviour {
public:
    int heard = 0;
    void OnCollisionEnter2D(const Collision2D& c) override { note(c); }
    void OnCollisionStay2D(const Collision2D& c) override { note(c); }
    void OnCollisionExit2D(const Collision2D& c) override { note(c); }

private:
    void note(const Collision2D& c) { heard += c.gameObject() != nullptr && c.relativeVelocity().y <= 100.0f ? 1 : 0; }
};

std::uint64_t manifoldsBuilt() { return PhysicsWorld::current().contacts().manifoldsBuilt(); }

// Two points under the bottom corners of a unit box resting on a floor whose
// top is at y = 0.5, the floor's normal pointing up at the box.
void expectRestingOnTheFloor(const std::vector<ContactPoint2D>& points, float boxX) {
    ASSERT_EQ(points.size(), 2u);
    float xs[2] = {points[0].point.x, points[1].point.x};
    std::sort(std::begin(xs), std::end(xs));
    // Box2D may clip the points up to its polygon skin (0.02) beyond a corner.
    EXPECT_NEAR(xs[0], boxX - 0.5f, 0.025f);
    EXPECT_NEAR(xs[1], boxX + 0.5f, 0.025f);
    for (const ContactPoint2D& p : points) {
        EXPECT_NEAR(p.point.y, 0.5f, 0.02f);
        EXPECT_NEAR(p.normal.x, 0.0f, 1e-4f);
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-4f);
        EXPECT_LT(p.separation, 0.01f);
        EXPECT_GT(p.separation, -0.02f);
        EXPECT_GE(p.normalImpulse, 0.0f);
    }
}

TEST_F(ContactTest, AHookThatAsksForPointsGetsThemInTheFirstStepAndInLaterOnes) {
    GameObject& ground = staticFloor("Ground", 6.0f);
    auto* groundReader = ground.AddComponent<PointReader>();
    GameObject& crate = object("Box", {1.0f, 1.05f});
    body(crate);
    box(crate, {1.0f, 1.0f});
    auto* reader = crate.AddComponent<PointReader>();

    steps(40);
    ASSERT_GE(reader->readings.size(), 10u);
    EXPECT_EQ(reader->readings.front().kind, "enter");
    expectRestingOnTheFloor(reader->readings.front().points, 1.0f);
    expectRestingOnTheFloor(reader->readings[1].points, 1.0f);
    expectRestingOnTheFloor(reader->readings.back().points, 1.0f);
    EXPECT_EQ(reader->readings.back().kind, "stay");
    // The floor's side: the same points, the normal turned round.
    ASSERT_EQ(groundReader->readings.size(), reader->readings.size());
    const auto& mine = reader->readings.back().points;
    const auto& theirs = groundReader->readings.back().points;
    ASSERT_EQ(theirs.size(), mine.size());
    for (std::size_t i = 0; i < mine.size(); ++i) {
        EXPECT_EQ(theirs[i].point, mine[i].point);
        EXPECT_EQ(theirs[i].normal, -mine[i].normal);
    }
    // One shape contact: one manifold a step, however many hooks ask.
    const std::uint64_t before = manifoldsBuilt();
    steps(5);
    EXPECT_EQ(manifoldsBuilt() - before, 5u);
    // Parting: an exit has no points.
    crate.transform().setPosition({1.0f, 8.0f});
    steps(1);
    EXPECT_EQ(reader->readings.back().kind, "exit");
    EXPECT_TRUE(reader->readings.back().points.empty());
}

TEST_F(ContactTest, HooksThatNeverAskForPointsCostNoManifold) {
    GameObject& ground = staticFloor("Ground", 6.0f);
    auto* groundHooks = ground.AddComponent<ColliderOnlyHooks>();
    GameObject& crate = object("Box", {0.0f, 1.5f});
    body(crate);
    box(crate, {1.0f, 1.0f});
    auto* hooks = crate.AddComponent<ColliderOnlyHooks>();
    steps(40);
    crate.transform().setPosition({0.0f, 8.0f});
    steps(1);
    EXPECT_GT(hooks->heard, 10);  // enter, stays and the exit
    EXPECT_EQ(groundHooks->heard, hooks->heard);
    EXPECT_EQ(manifoldsBuilt(), 0u);
}

// In the stay of the chosen step, before the other side's hooks run, moves
// or ends what the pair is made of.
class Meddler : public Behaviour {
public:
    enum class Mode { MoveBody, MoveTransformAndSync, DisableCollider };
    Mode mode = Mode::MoveBody;
    bool armed = false;
    std::vector<std::string>* order = nullptr;
    void OnCollisionStay2D(const Collision2D& c) override {
        if (!armed) return;
        armed = false;
        if (order != nullptr) order->push_back("meddle");
        Collider2D* own = c.otherCollider();
        switch (mode) {
            case Mode::MoveBody:
                own->attachedRigidbody()->setPosition({0.0f, -3.0f});
                break;
            case Mode::MoveTransformAndSync:
                own->transform().setPosition({0.0f, -3.0f});
                Physics2D::SyncTransforms();
                break;
            case Mode::DisableCollider:  // ends the contact at once
                own->setEnabled(false);
                break;
        }
    }
};

TEST_F(ContactTest, PointsAskedForAfterAnotherHookMovedOrEndedThePairAreTheStepsOwn) {
    for (const Meddler::Mode mode :
         {Meddler::Mode::MoveBody, Meddler::Mode::MoveTransformAndSync, Meddler::Mode::DisableCollider}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // Made first, so its hooks run first.
        GameObject& ground = staticFloor("Ground", 6.0f);
        body(ground, RigidbodyType2D::Static);
        std::vector<std::string> order;
        auto* meddler = ground.AddComponent<Meddler>();
        meddler->mode = mode;
        meddler->order = &order;
        GameObject& crate = object("Box", {-1.0f, 1.05f});
        body(crate);
        box(crate, {1.0f, 1.0f});
        auto* reader = crate.AddComponent<PointReader>();
        reader->order = &order;
        steps(30);
        order.clear();
        meddler->armed = true;
        steps(1);
        ASSERT_EQ(order, (std::vector<std::string>{"meddle", "read"}));
        expectRestingOnTheFloor(reader->readings.back().points, crate.transform().position().x);
        for (GameObject* go : engine.allObjects()) Object::DestroyImmediate(go);
    }
}

}  // namespace
}  // namespace gr::testing
