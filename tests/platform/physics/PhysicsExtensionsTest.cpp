/*
 * Checks the helpers that scale, turn and deactivate physics objects, and the one that reads a
 * contact point, against poses worked out by hand. The turning tests run the same object first as
 * a bare transform and then with a body, since the body overload must move both. The collision
 * test steps the engine and reads its data from the ContactLog behaviour on the ball.
 */
#include "platform/physics/PhysicsExtensions.h"

#include "PhysicsTestSupport.h"
#include "foundation/Errors.h"

namespace gr::testing {
namespace {

using PhysicsExtensionsTest = PhysicsTest;

TEST_F(PhysicsExtensionsTest, ScaleAroundKeepsTheBodysPlaceRelativeToThePivot) {
    GameObject& go = object("Vehicle", {4.0f, 2.0f});
    Rigidbody2D& rb = body(go, RigidbodyType2D::Kinematic);
    ScaleAround(rb, {0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f});
    EXPECT_NEAR(rb.position().x, 2.0f, 1e-6f);
    EXPECT_NEAR(rb.position().y, 1.0f, 1e-6f);
    EXPECT_EQ(go.transform().localScale(), (Vector3{0.5f, 0.5f, 0.5f}));
    EXPECT_NEAR(go.transform().position().x, 2.0f, 1e-6f);  // the transform moved too
    // The factor is the new scale over the old, 1 / 0.5 = 2, so x goes from 2 to 1 + (2 - 1) * 2 =
    // 3, while y already lies on the pivot and stays at 1.
    ScaleAround(rb, {1.0f, 1.0f, 9.0f}, {1.0f, 1.0f, 1.0f});
    EXPECT_NEAR(rb.position().x, 3.0f, 1e-6f);
    EXPECT_NEAR(rb.position().y, 1.0f, 1e-6f);
}

TEST_F(PhysicsExtensionsTest, LookHelpersTurnTransformsAndBodies) {
    GameObject& go = object("Turret", {1.0f, 1.0f});
    // LookRotation2D takes a direction and points the up axis along it, so straight up is angle 0.
    LookRotation2D(go.transform(), {0.0f, 1.0f});
    EXPECT_NEAR(go.transform().eulerZ(), 0.0f, 1e-4f);
    LookRotation2D(go.transform(), {1.0f, 0.0f});
    EXPECT_NEAR(go.transform().eulerZ(), 270.0f, 1e-4f);  // -90
    // LookAt2D takes a target point and points the right axis at it: from (1, 1) to (1, 3) is 90
    // degrees.
    LookAt2D(go.transform(), {1.0f, 3.0f});
    EXPECT_NEAR(go.transform().eulerZ(), 90.0f, 1e-4f);
    // The target lies straight to the right, angle 0, so the result is the extra 45 degrees alone.
    LookAt2D(go.transform(), {3.0f, 1.0f}, 45.0f);
    EXPECT_NEAR(go.transform().eulerZ(), 45.0f, 1e-4f);

    Rigidbody2D& rb = body(go, RigidbodyType2D::Kinematic);
    LookAt2D(rb, {0.0f, 0.0f});
    // From (1, 1) to the origin is (-1, -1). The body reports that as -135, while the transform
    // reports the same angle as 225.
    EXPECT_NEAR(rb.rotation(), -135.0f, 1e-4f);
    EXPECT_NEAR(go.transform().eulerZ(), 225.0f, 1e-4f);

    SetActive(rb, false);
    EXPECT_FALSE(go.activeSelf());
}

TEST_F(PhysicsExtensionsTest, CollisionPointIsTheFirstContactsPoint) {
    staticFloor("Ground", 4.0f);
    GameObject& ball = dynamicBall("Ball", {0.0f, 1.0f}, 0.25f);
    auto* log = ball.AddComponent<ContactLog>();
    steps(30);
    ASSERT_FALSE(log->collisions.empty());
    const Vector2 p = CollisionPoint(log->collisions.front());
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    // The floor's top is at y = 0.5, which is where the ball first touches it.
    EXPECT_NEAR(p.y, 0.5f, 0.02f);
    // Lifting the ball clear ends the contact, so the last logged collision after one step is the
    // exit.
    ball.transform().setPosition({0.0f, 5.0f});
    steps(1);
    EXPECT_THROW(CollisionPoint(log->collisions.back()), ArgumentOutOfRangeError);  // an exit has no points
}

}  // namespace
}  // namespace gr::testing
