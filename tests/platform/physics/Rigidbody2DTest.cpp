/*
 * Checks how a rigid body moves, and how its pose, mass and settings pass between the component,
 * the simulation and the transform. The fixture's steps(n) advances n fixed steps of 0.02 s, so 50
 * steps are one second and the expected numbers can be worked out by hand. A step writes a body's
 * pose into its transform, and setting the body's pose does so at once, but a moved transform
 * reaches its body only at the next sync. Tests that measure a push or a spin turn gravity off
 * first, so that nothing else changes the velocity.
 */
#include <cmath>
#include <limits>

#include "PhysicsTestSupport.h"
#include "foundation/Errors.h"
#include "platform/physics/PhysicsWorld.h"

namespace gr::testing {
namespace {

using Rigidbody2DTest = PhysicsTest;

TEST_F(Rigidbody2DTest, FreeFallFollowsGravityTimesTimeScaledPerBody) {
    struct Case {
        float gravityScale;
    };
    const Case cases[] = {{1.0f}, {0.0f}, {2.0f}, {-0.5f}};
    std::vector<Rigidbody2D*> bodies;
    for (const Case& c : cases) {
        // The fallers stand 3 units apart with a radius of 0.5, so they never touch and each falls
        // on its own.
        GameObject& go = object("Faller", {static_cast<float>(bodies.size()) * 3.0f, 100.0f});
        Rigidbody2D& rb = body(go);
        rb.setGravityScale(c.gravityScale);
        circle(go, 0.5f);
        bodies.push_back(&rb);
    }
    const float g = Physics2D::gravity().y;
    EXPECT_FLOAT_EQ(g, -9.81f);
    steps(50);  // one second
    const float t = 50 * Time::fixedDeltaTime();
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        // Speed after one second: a gravity scale of 2 gives -19.62, a scale of 0 leaves the body
        // still and -0.5 makes it rise at 4.905.
        const float expected = g * cases[i].gravityScale * t;
        SCOPED_TRACE(cases[i].gravityScale);
        EXPECT_NEAR(bodies[i]->velocity().y, expected, 1e-3f);
        EXPECT_NEAR(bodies[i]->velocity().x, 0.0f, 1e-6f);
        // The fall lands in the transform, within one step of v = g t.
        const float fallen = 100.0f - bodies[i]->transform().position().y;
        // At scale 1 the exact fall is 0.5 * 9.81 = 4.905. Stepping in slices of 0.02 s differs
        // slightly from that, so one step's travel, about 0.196, is allowed. fabs keeps the
        // allowance positive for the body that rises.
        EXPECT_NEAR(fallen, -0.5f * expected * t, std::fabs(expected) * Time::fixedDeltaTime() + 1e-4f);
        EXPECT_FLOAT_EQ(bodies[i]->transform().position().y, bodies[i]->position().y);
    }
}

// Box2D's own step timing is off: its timer reads no clock, so every figure
// of its profile stays 0 however much the world has to do.
TEST_F(Rigidbody2DTest, Box2DsStepTimingReadsNoClock) {
    for (int i = 0; i < 40; ++i) {
        // Balls of radius 0.6 on a grid with spacing 1 overlap their neighbours, so the world has
        // contacts to find and solve.
        GameObject& go = object("Ball", {static_cast<float>(i % 8), static_cast<float>(i / 8)});
        body(go);
        circle(go, 0.6f);
    }
    steps(20);
    const b2Profile& profile = PhysicsWorld::current().box2d().GetProfile();
    for (const float figure : {profile.step, profile.collide, profile.solve, profile.solveInit, profile.solveVelocity,
                               profile.solvePosition, profile.broadphase, profile.solveTOI}) {
        EXPECT_EQ(figure, 0.0f);
    }
    b2Timer timer;
    EXPECT_EQ(timer.GetMilliseconds(), 0.0f);
}

TEST_F(Rigidbody2DTest, MassZeroBecomesTinyAndTheOldMassComesBackExactly) {
    GameObject& go = object("Arm");
    Rigidbody2D& arm = body(go, RigidbodyType2D::Dynamic, 2.7f);
    box(go, {0.3f, 1.1f});
    // The twin has the same mass and shape but is never changed, which makes it the reference for
    // what the arm must do once its mass is back.
    GameObject& twinObject = object("Twin", {5.0f, 0.0f});
    Rigidbody2D& twin = body(twinObject, RigidbodyType2D::Dynamic, 2.7f);
    box(twinObject, {0.3f, 1.1f});
    Physics2D::setGravity({0.0f, 0.0f});
    steps(1);

    const float authored = arm.mass();
    arm.setMass(0.0f);
    // A mass of 0 is not refused but raised to MIN_MASS; negative values are refused, as the last
    // test shows.
    EXPECT_EQ(arm.mass(), Rigidbody2D::MIN_MASS);
    arm.AddForce({1.0f, 0.0f}, ForceMode2D::Impulse);
    // Nearly massless: a unit impulse gives a huge velocity (Box2D alone would make it 1).
    EXPECT_NEAR(arm.velocity().x, 1.0f / Rigidbody2D::MIN_MASS, 1.0f);

    arm.setVelocity({0.0f, 0.0f});
    arm.setMass(authored);
    // Compared exactly, not nearly: going through the tiny mass and back must not cost a rounding
    // error.
    EXPECT_EQ(arm.mass(), 2.7f);
    // Restored: it answers a push exactly like its untouched twin, turning included.
    for (Rigidbody2D* rb : {&arm, &twin}) rb->AddForceAtPosition({0.0f, 3.0f}, rb->position() + Vector2{0.5f, 0.0f});
    // The push is half a unit right of the centre, so it moves and turns the bodies, which
    // compares the restored inertia as well as the mass.
    steps(5);
    EXPECT_FLOAT_EQ(arm.velocity().y, twin.velocity().y);
    EXPECT_FLOAT_EQ(arm.angularVelocity(), twin.angularVelocity());
    EXPECT_GT(arm.angularVelocity(), 0.0f);  // a push on the right side up turns counter-clockwise
}

TEST_F(Rigidbody2DTest, ForcesActOverTheNextStepAndImpulsesAtOnce) {
    Physics2D::setGravity({0.0f, 0.0f});
    GameObject& go = object("Ship");
    Rigidbody2D& rb = body(go, RigidbodyType2D::Dynamic, 2.0f);
    rb.setAngularDrag(0.0f);
    circle(go, 0.5f);

    // A force of 10 on a mass of 2 accelerates by 5, which over one step of 0.02 s adds 0.1.
    // Nothing shows until that step runs.
    rb.AddForce({10.0f, 0.0f});
    EXPECT_FLOAT_EQ(rb.velocity().x, 0.0f);
    steps(1);
    EXPECT_NEAR(rb.velocity().x, 10.0f / 2.0f * Time::fixedDeltaTime(), 1e-6f);
    steps(1);  // a force lasts one step only
    EXPECT_NEAR(rb.velocity().x, 0.1f, 1e-6f);

    // An impulse changes the velocity at once by impulse over mass, 4 / 2 = 2, with no step in
    // between.
    rb.AddForce({0.0f, 4.0f}, ForceMode2D::Impulse);
    EXPECT_NEAR(rb.velocity().y, 2.0f, 1e-6f);
}

TEST_F(Rigidbody2DTest, AngularVelocityIsInDegreesPerSecondCounterClockwise) {
    Physics2D::setGravity({0.0f, 0.0f});
    GameObject& go = object("Spinner");
    Rigidbody2D& rb = body(go);
    // Angular drag would slow the spin and leave the body short of 90 degrees after the second
    // that follows.
    rb.setAngularDrag(0.0f);
    box(go, {1.0f, 0.2f});
    rb.setAngularVelocity(90.0f);
    EXPECT_NEAR(rb.angularVelocity(), 90.0f, 1e-3f);
    steps(50);
    EXPECT_NEAR(rb.rotation(), 90.0f, 0.01f);
    EXPECT_NEAR(go.transform().eulerZ(), 90.0f, 0.01f);
    EXPECT_NEAR(go.transform().up().x, -1.0f, 1e-3f);  // up turned to the left
}

TEST_F(Rigidbody2DTest, MovingATransformMovesItsBodyAtTheNextSync) {
    GameObject& go = object("Crate", {1.0f, 1.0f});
    Rigidbody2D& rb = body(go, RigidbodyType2D::Static);
    box(go, {1.0f, 1.0f});
    // Lets the body take its first pose, so the checks below see the old position until the sync.
    steps(1);

    go.transform().setPosition({4.0f, -2.0f});
    go.transform().setEulerZ(30.0f);
    EXPECT_FLOAT_EQ(rb.position().x, 1.0f);  // not yet
    Physics2D::SyncTransforms();
    EXPECT_FLOAT_EQ(rb.position().x, 4.0f);
    EXPECT_FLOAT_EQ(rb.position().y, -2.0f);
    EXPECT_NEAR(rb.rotation(), 30.0f, 1e-4f);
    // The collider must be found at the new place too, not just the body's reported position.
    EXPECT_EQ(Physics2D::OverlapCircle({4.0f, -2.0f}, 0.1f), go.GetComponent<BoxCollider2D>());

    // Setting the body's pose moves the transform at once.
    rb.setPosition({-3.0f, 0.5f});
    rb.setRotation(-45.0f);
    EXPECT_FLOAT_EQ(go.transform().position().x, -3.0f);
    // The body keeps the -45 it was given, while the transform reports the same angle as 315.
    EXPECT_NEAR(go.transform().eulerZ(), 315.0f, 1e-4f);
}

TEST_F(Rigidbody2DTest, StepWritesParentsBeforeChildren) {
    // A child body under a moving parent body ends where its own body is,
    // not where its parent dragged it after its pose was written.
    Physics2D::setGravity({0.0f, 0.0f});
    GameObject& parent = object("Parent");
    // The parent's depth of 2 plus the child's local depth of 1 gives the world depth of 3 checked
    // after the steps.
    parent.transform().setPosition({0.0f, 0.0f, 2.0f});
    Rigidbody2D& parentBody = body(parent);
    circle(parent, 0.5f);
    GameObject& child = parent.CreateChild("Child");
    child.transform().setLocalPosition({3.0f, 0.0f, 1.0f});
    Rigidbody2D& childBody = body(child);
    circle(child, 0.5f);
    parentBody.setVelocity({0.0f, 5.0f});
    childBody.setVelocity({-2.0f, 0.0f});
    // Ten steps are 0.2 s: the parent rises 5 * 0.2 = 1 and the child moves left 2 * 0.2 = 0.4.
    steps(10);
    EXPECT_NEAR(parent.transform().position().y, 1.0f, 1e-4f);
    EXPECT_NEAR(child.transform().position().x, childBody.position().x, 1e-4f);
    EXPECT_NEAR(child.transform().position().y, childBody.position().y, 1e-4f);
    EXPECT_NEAR(childBody.position().x, 3.0f - 0.4f, 1e-4f);
    // The child's body does not follow its parent, so it stays at y = 0 although the parent's
    // transform rose by 1.
    EXPECT_NEAR(childBody.position().y, 0.0f, 1e-4f);
    // The step keeps the depth, and game code moving the child afterwards
    // still moves its body at the next sync.
    EXPECT_FLOAT_EQ(child.transform().position().z, 3.0f);
    EXPECT_FLOAT_EQ(child.transform().localPosition().z, 1.0f);
    child.transform().setPosition({5.0f, 5.0f, 3.0f});
    Physics2D::SyncTransforms();
    EXPECT_NEAR(childBody.position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(childBody.position().y, 5.0f, 1e-4f);
}

TEST_F(Rigidbody2DTest, BodyTypeAndSimulatedSwitchAtRunTimeKeepingTheMass) {
    GameObject& go = object("Asteroid", {0.0f, 10.0f});
    Rigidbody2D& rb = body(go, RigidbodyType2D::Static, 3.0f);
    box(go, {1.0f, 1.0f});
    // A static body has a mass but does not fall.
    steps(10);
    EXPECT_FLOAT_EQ(rb.position().y, 10.0f);

    rb.setBodyType(RigidbodyType2D::Kinematic);
    rb.setVelocity({1.0f, 0.0f});
    steps(50);
    EXPECT_NEAR(rb.position().x, 1.0f, 1e-4f);  // moves by its velocity, ignores gravity
    EXPECT_FLOAT_EQ(rb.position().y, 10.0f);

    rb.setBodyType(RigidbodyType2D::Dynamic);
    rb.setVelocity({0.0f, 0.0f});
    rb.AddForce({0.0f, 6.0f}, ForceMode2D::Impulse);
    // Impulse 6 over mass 3 gives 2, so the mass set while the body was static has survived both
    // changes of type.
    EXPECT_NEAR(rb.velocity().y, 2.0f, 1e-5f);  // the set mass, not one from the shapes
    EXPECT_FLOAT_EQ(rb.mass(), 3.0f);

    rb.setSimulated(false);
    const float y = rb.position().y;
    steps(10);
    EXPECT_FLOAT_EQ(rb.position().y, y);
    // A body taken out of the simulation is hidden from queries as well as standing still.
    EXPECT_EQ(Physics2D::OverlapCircle(rb.position(), 0.1f), nullptr);
    rb.setSimulated(true);
    steps(10);
    // It kept its velocity while out of the simulation and falls again from there.
    EXPECT_NEAR(rb.velocity().y, 2.0f - 9.81f * 0.2f, 1e-3f);
    EXPECT_GT(rb.position().y, y);
}

TEST_F(Rigidbody2DTest, CentreOfMassIsWhereForcesAtTheCentreAct) {
    Physics2D::setGravity({0.0f, 0.0f});
    GameObject& go = object("Hull", {2.0f, 0.0f});
    Rigidbody2D& rb = body(go);
    box(go, {2.0f, 2.0f});
    // Gives the body its shape's mass data first, so the centre of mass starts in the middle of
    // the box.
    Physics2D::SyncTransforms();
    EXPECT_NEAR(rb.centerOfMass().x, 0.0f, 1e-6f);

    rb.setCenterOfMass({1.0f, 0.0f});
    EXPECT_FLOAT_EQ(rb.centerOfMass().x, 1.0f);
    // The centre is set in the body's own space: the body stands at x = 2, so the world value is 2
    // + 1 = 3.
    EXPECT_FLOAT_EQ(rb.worldCenterOfMass().x, 3.0f);
    // AddForce acts at the centre of mass, wherever that has been moved, so it must not start a
    // turn.
    rb.AddForce({0.0f, 10.0f});
    steps(1);
    EXPECT_NEAR(rb.angularVelocity(), 0.0f, 1e-4f);
    // The same push at the body's origin is off-centre now.
    rb.AddForceAtPosition({0.0f, 10.0f}, rb.position());
    steps(1);
    // The push up now acts one unit left of the centre at x = 3, which turns the body clockwise, a
    // negative angular velocity.
    EXPECT_LT(rb.angularVelocity(), -1.0f);
}

TEST_F(Rigidbody2DTest, SettingsMadeBeforeTheBodyExistsApplyWhenItAppears) {
    GameObject& go = object("Dormant");
    // Deactivated before the components are added, so the settings below are made while the object
    // is dormant and must be kept until it wakes.
    go.SetActive(false);
    Rigidbody2D& rb = body(go, RigidbodyType2D::Kinematic, 4.0f);
    rb.setVelocity({0.0f, 2.0f});
    rb.setAngularVelocity(45.0f);
    circle(go, 0.5f);
    go.SetActive(true);
    steps(50);
    // One second at 2 units and 45 degrees per second. The body is kinematic, so gravity takes
    // nothing from the rise.
    EXPECT_NEAR(rb.position().y, 2.0f, 1e-4f);
    EXPECT_NEAR(rb.rotation(), 45.0f, 1e-2f);
}

TEST_F(Rigidbody2DTest, BadValuesAreRefusedWithTheObjectNamed) {
    GameObject& go = object("Rover");
    Rigidbody2D& rb = body(go);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each call must throw ArgumentOutOfRangeError with the object's name in quotes. One that is
    // accepted is reported, and the rest still run.
    expectRefusedNaming("Rover", {
                                     {"negative mass", [&] { rb.setMass(-1.0f); }},
                                     {"NaN mass", [&] { rb.setMass(nan); }},
                                     {"NaN velocity",
                                      [&] {
                                          rb.setVelocity({nan, 0.0f});
                                      }},
                                     {"infinite angular velocity", [&] { rb.setAngularVelocity(inf); }},
                                     {"negative drag", [&] { rb.setDrag(-0.1f); }},
                                     {"infinite force",
                                      [&] {
                                          rb.AddForce({0.0f, inf});
                                      }},
                                     {"NaN position",
                                      [&] {
                                          rb.setPosition({nan, nan});
                                      }},
                                     {"NaN centre of mass",
                                      [&] {
                                          rb.setCenterOfMass({0.0f, nan});
                                      }},
                                 });
    // The refused calls must leave the old value in place, here the mass of 1 that body() sets by
    // default.
    EXPECT_FLOAT_EQ(rb.mass(), 1.0f);
    steps(2);
    // Stepping would spread a stored NaN or infinity into the position, so a finite y shows that
    // none got through.
    EXPECT_TRUE(std::isfinite(rb.position().y));
}

}  // namespace
}  // namespace gr::testing
