#include <cmath>

#include "PhysicsTestSupport.h"
#include "foundation/Errors.h"
#include "platform/engine/Log.h"
#include "platform/physics/Joint2D.h"

namespace gr::testing {
namespace {

class Joint2DTest : public PhysicsTest {
protected:
    void SetUp() override { Physics2D::setGravity({0.0f, 0.0f}); }

    static float gap(const Rigidbody2D& a, const Rigidbody2D& b) { return (a.position() - b.position()).magnitude(); }
};

// Pulls its body towards a point every fixed step, as the game's planets do.
class Pull : public Behaviour {
public:
    Vector2 towards;
    float strength = 20.0f;
    void FixedUpdate() override {
        auto* rb = gameObject().GetComponent<Rigidbody2D>();
        rb->AddForce((towards - rb->position()).normalized() * strength * rb->mass());
    }
};

TEST_F(Joint2DTest, AWheelMotorTurnsItsWheelAtTheSetSpeed) {
    GameObject& chassis = object("Chassis");
    body(chassis, RigidbodyType2D::Static);
    box(chassis, {2.0f, 0.5f});
    GameObject& wheel = object("Wheel", {0.8f, -0.6f});
    Rigidbody2D& wheelBody = body(wheel);
    wheelBody.setAngularDrag(0.0f);
    circle(wheel, 0.4f);
    auto* joint = chassis.AddComponent<WheelJoint2D>();
    joint->setConnectedBody(&wheelBody);
    joint->setAnchor({0.8f, -0.6f});
    joint->setMotor({360.0f, 1000.0f});
    EXPECT_TRUE(joint->useMotor());  // setting the motor switches it on

    steps(25);
    ASSERT_TRUE(joint->isJoined());
    EXPECT_NEAR(joint->connectedAnchor().x, 0.0f, 1e-5f);  // found where the wheel sat
    // A positive speed turns the wheel clockwise, as when rolling right.
    EXPECT_NEAR(wheelBody.angularVelocity(), -360.0f, 0.5f);
    EXPECT_NEAR(joint->jointSpeed(), 360.0f, 0.5f);
    EXPECT_NEAR(wheelBody.position().x, 0.8f, 1e-3f);  // held at its axle

    joint->setMotor({-90.0f, 1000.0f});
    steps(10);
    EXPECT_NEAR(wheelBody.angularVelocity(), 90.0f, 0.5f);
    joint->setUseMotor(false);
    wheelBody.setAngularVelocity(10.0f);
    steps(10);
    EXPECT_NEAR(wheelBody.angularVelocity(), 10.0f, 0.01f);  // coasting
}

TEST_F(Joint2DTest, ADistanceJointHoldsItsLengthAroundAStaticCircle) {
    GameObject& planet = object("Planet");
    Rigidbody2D& planetBody = body(planet, RigidbodyType2D::Static);
    circle(planet, 2.0f);
    GameObject& wheel = object("Wheel", {0.0f, 3.0f});
    Rigidbody2D& wheelBody = body(wheel);
    circle(wheel, 0.5f);
    wheel.AddComponent<Pull>()->towards = {0.0f, 0.0f};
    // Set up as the level does: disabled, no automatic distance; connected
    // and enabled when the wheel lands.
    auto* hook = wheel.AddComponent<DistanceJoint2D>();
    hook->setEnabled(false);
    hook->setAutoConfigureDistance(false);
    hook->setEnableCollision(true);
    steps(30);
    EXPECT_FALSE(hook->isJoined());
    EXPECT_NEAR(gap(wheelBody, planetBody), 2.5f, 0.02f);  // resting on the surface

    // Held half a unit off the surface, it circles the planet at that height.
    float length = 3.0f;
    hook->setConnectedBody(&planetBody);
    hook->setDistance(length);
    hook->setEnabled(true);
    hook->setAnchor({0.0f, 0.0f});
    hook->setConnectedAnchor({0.0f, 0.0f});
    steps(30);
    wheelBody.setVelocity({4.0f, 0.0f});
    float widest = 0.0f, lowest = 3.0f;
    for (int i = 0; i < 200; ++i) {
        steps(1);
        widest = std::max(widest, std::fabs(gap(wheelBody, planetBody) - length));
        lowest = std::min(lowest, wheelBody.position().y);
    }
    EXPECT_TRUE(hook->isJoined());
    EXPECT_LT(widest, 0.02f);
    EXPECT_LT(lowest, -2.9f);  // went round under the planet

    // The level's hook presses the wheel slightly into the surface: it stays
    // on it, between the hook's length and resting.
    length = 0.5f + 2.0f - 0.03f;
    hook->setDistance(length);
    steps(100);
    EXPECT_GE(gap(wheelBody, planetBody), length - 0.01f);
    EXPECT_LE(gap(wheelBody, planetBody), 2.5f);

    // Pulled away from the planet, it is held; released, it leaves.
    wheel.GetComponent<Pull>()->towards = {0.0f, 20.0f};
    wheel.GetComponent<Pull>()->strength = 200.0f;
    steps(20);
    EXPECT_NEAR(gap(wheelBody, planetBody), length, 0.05f);
    hook->setEnabled(false);
    steps(20);
    EXPECT_GT(gap(wheelBody, planetBody), length + 1.0f);
}

TEST_F(Joint2DTest, JointsReconnectAndGoAtRunTime) {
    LogCapture logs;
    GameObject& left = object("Left", {-3.0f, 0.0f});
    Rigidbody2D& leftBody = body(left, RigidbodyType2D::Static);
    GameObject& right = object("Right", {3.0f, 0.0f});
    Rigidbody2D& rightBody = body(right, RigidbodyType2D::Static);
    GameObject& bob = object("Bob", {0.0f, 1.0f});
    Rigidbody2D& bobBody = body(bob);
    circle(bob, 0.2f);
    auto* rope = bob.AddComponent<DistanceJoint2D>();
    rope->setConnectedBody(&leftBody);
    steps(1);
    EXPECT_NEAR(rope->distance(), std::sqrt(10.0f), 1e-4f);  // measured when built

    rope->setConnectedBody(&rightBody);
    rope->setAutoConfigureDistance(false);
    rope->setDistance(1.0f);
    steps(60);
    EXPECT_NEAR(gap(bobBody, rightBody), 1.0f, 0.02f);

    // The connected body goes: the joint lets go and says so once.
    Object::Destroy(right);
    steps(3);
    EXPECT_FALSE(rope->isJoined());
    EXPECT_EQ(logs.count(LogLevel::Warning), 1);
    EXPECT_TRUE(logs.contains("connected body is gone"));
    bobBody.setVelocity({0.0f, 5.0f});
    steps(10);
    EXPECT_NEAR(bobBody.velocity().y, 5.0f, 1e-4f);  // free

    // A new connected body, then the joint itself goes.
    rope->setConnectedBody(&leftBody);
    steps(1);
    EXPECT_TRUE(rope->isJoined());
    const Ref<DistanceJoint2D> ref(rope);
    Object::Destroy(rope);
    steps(1);
    EXPECT_FALSE(ref);
    bobBody.setVelocity({0.0f, 5.0f});
    steps(5);
    EXPECT_NEAR(bobBody.velocity().y, 5.0f, 1e-4f);
}

TEST_F(Joint2DTest, AJointWaitsForBodiesAndWarnsWhenItCannotAct) {
    LogCapture logs;
    GameObject& lonely = object("Lonely");
    auto* orphan = lonely.AddComponent<HingeJoint2D>();
    GameObject& later = object("Later", {1.0f, 0.0f});
    later.SetActive(false);
    Rigidbody2D& laterBody = body(later);
    GameObject& pin = object("Pin");
    body(pin);
    auto* waiting = pin.AddComponent<FixedJoint2D>();
    waiting->setConnectedBody(&laterBody);
    steps(3);
    EXPECT_FALSE(orphan->isJoined());
    EXPECT_TRUE(logs.contains("HingeJoint2D of \"Lonely\" does not act: its object has no Rigidbody2D"));
    EXPECT_FALSE(waiting->isJoined());  // quietly, until its body is there
    later.SetActive(true);
    steps(1);
    EXPECT_TRUE(waiting->isJoined());
    EXPECT_EQ(logs.count(LogLevel::Warning), 1);
}

TEST_F(Joint2DTest, AHingeKeepsItsLimitsAndAFixedJointKeepsThePose) {
    Physics2D::setGravity({0.0f, -9.81f});
    GameObject& torso = object("Torso");
    Rigidbody2D& torsoBody = body(torso, RigidbodyType2D::Static);
    GameObject& arm = object("Arm", {1.0f, 0.0f});
    Rigidbody2D& armBody = body(arm);
    box(arm, {2.0f, 0.2f});
    auto* shoulder = torso.AddComponent<HingeJoint2D>();
    shoulder->setConnectedBody(&armBody);
    shoulder->setUseLimits(true);
    shoulder->setLimits({-30.0f, 10.0f});
    steps(100);
    EXPECT_NEAR(shoulder->jointAngle(), -30.0f, 1.0f);  // hangs down on its lower limit
    EXPECT_NEAR(armBody.rotation(), -30.0f, 1.0f);
    EXPECT_THROW(shoulder->setLimits({5.0f, -5.0f}), ArgumentOutOfRangeError);

    GameObject& hand = object("Hand", {2.5f, 0.0f});
    Rigidbody2D& handBody = body(hand);
    circle(hand, 0.2f);
    hand.AddComponent<FixedJoint2D>()->setConnectedBody(&armBody);
    shoulder->setUseLimits(false);
    steps(1);
    const auto seenFromArm = [&] { return (handBody.position() - armBody.position()).rotated(-armBody.rotation()); };
    const Vector2 glued = seenFromArm();
    steps(50);
    // The hand keeps its place on the arm however the arm swings.
    EXPECT_GT(std::fabs(armBody.rotation() + 30.0f), 10.0f);
    EXPECT_NEAR((seenFromArm() - glued).magnitude(), 0.0f, 0.02f);
    EXPECT_NEAR(handBody.rotation() - armBody.rotation(), 30.0f, 1.0f);  // and its angle to it
    (void)torsoBody;
}

}  // namespace
}  // namespace gr::testing
