/*
 * Checks ray casts and circle overlaps against two unit boxes on the x axis, each on a layer of
 * its own. SetUp places them before each test, so a ray from the origin meets the near box first
 * and reaches the far one only when a mask, a trigger setting or its starting point leaves the
 * near box out. No steps are run here: the queries find freshly made colliders without one, while
 * a later move of a transform shows up only after SyncTransforms.
 */
#include <limits>

#include "PhysicsTestSupport.h"

namespace gr::testing {
namespace {

class QueryTest : public PhysicsTest {
protected:
    static constexpr int NEAR_LAYER = 3, FAR_LAYER = 5;

    void SetUp() override {
        nearBox = &place("Near", {2.0f, 0.0f}, NEAR_LAYER);
        farBox = &place("Far", {5.0f, 0.0f}, FAR_LAYER);
    }

    static BoxCollider2D& place(const char* name, Vector2 at, int layer) {
        GameObject& go = object(name, at);
        go.setLayer(layer);
        return box(go, {1.0f, 1.0f});
    }

    BoxCollider2D* nearBox = nullptr;
    BoxCollider2D* farBox = nullptr;
};

TEST_F(QueryTest, ARayCastHitsTheFirstColliderOnTheLayersOfItsMask) {
    struct Case {
        const char* what;
        float distance;
        LayerMask mask;
        const char* hit;  // null: nothing
        float hitDistance;
    };
    const LayerMask nearOnly = ExtensionMethods::ToLayerMask(NEAR_LAYER);
    const LayerMask farOnly = ExtensionMethods::ToLayerMask(FAR_LAYER);
    const float inf = std::numeric_limits<float>::infinity();
    // The boxes are one unit wide, centred at x = 2 and 5, so their left faces lie at 1.5 and 4.5.
    // A reach of 4 therefore stops short of the far box.
    const Case cases[] = {
        {"all layers", inf, Physics2D::AllLayers, "Near", 1.5f},
        {"near layer only", inf, nearOnly, "Near", 1.5f},
        {"far layer through the near box", inf, farOnly, "Far", 4.5f},
        {"far layer, too short", 4.0f, farOnly, nullptr, 0.0f},
        {"no layers", inf, 0u, nullptr, 0.0f},
        {"zero distance", 0.0f, Physics2D::AllLayers, nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The direction has length 3 on purpose: distances must come out in world units, not in
        // multiples of the direction.
        const RaycastHit2D hit = Physics2D::Raycast({0.0f, 0.0f}, {3.0f, 0.0f}, c.distance, c.mask);
        if (c.hit == nullptr) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.collider->name(), c.hit);
        EXPECT_NEAR(hit.distance, c.hitDistance, 1e-4f);
        EXPECT_NEAR(hit.point.x, c.hitDistance, 1e-4f);
        // The normal points out of the face that was hit, back towards the ray's origin.
        EXPECT_NEAR(hit.normal.x, -1.0f, 1e-5f);
        EXPECT_EQ(hit.transform(), &hit.collider->transform());
    }
    // A direction of no length and an origin that is not a number both give an empty hit rather
    // than an error.
    EXPECT_FALSE(Physics2D::Raycast({0.0f, 0.0f}, {0.0f, 0.0f}));
    EXPECT_FALSE(Physics2D::Raycast({std::numeric_limits<float>::quiet_NaN(), 0.0f}, {1.0f, 0.0f}));
    // From inside a collider, that collider is not hit.
    EXPECT_EQ(Physics2D::Raycast({2.0f, 0.0f}, {1.0f, 0.0f}).collider, farBox);
}

TEST_F(QueryTest, TriggersCountUnlessQueriesSkipThem) {
    nearBox->setIsTrigger(true);
    EXPECT_EQ(Physics2D::Raycast({0.0f, 0.0f}, {1.0f, 0.0f}).collider, nearBox);
    EXPECT_EQ(Physics2D::OverlapCircle({2.0f, 0.0f}, 0.1f), nearBox);
    Physics2D::setQueriesHitTriggers(false);
    EXPECT_EQ(Physics2D::Raycast({0.0f, 0.0f}, {1.0f, 0.0f}).collider, farBox);
    EXPECT_EQ(Physics2D::OverlapCircle({2.0f, 0.0f}, 0.1f), nullptr);
}

TEST_F(QueryTest, OverlapCircleTellsWhetherAndWhichCollidersOverlap) {
    GameObject& ball = object("Ball", {3.5f, 2.0f});
    body(ball);
    CircleCollider2D& ballShape = circle(ball, 0.5f);
    // Box edges at x 1.5..2.5 and 4.5..5.5; the ball spans y 1.5..2.5.
    EXPECT_EQ(Physics2D::OverlapCircle({3.5f, 0.0f}, 0.9f), nullptr);
    // The box edges lie 1.0 from the centre on either side, so radius 1.1 reaches both boxes where
    // 0.9 reached neither. Which one is returned is left open, so only a non-null result is
    // checked.
    EXPECT_EQ(Physics2D::OverlapCircle({3.5f, 0.0f}, 1.1f) != nullptr, true);
    EXPECT_EQ(Physics2D::OverlapCircle({3.5f, 0.0f}, 1.1f, ExtensionMethods::ToLayerMask(FAR_LAYER)), farBox);
    // The ball's lowest point is 1.5 above the centre, so radius 1.6 takes it in as well as both
    // boxes.
    std::vector<Collider2D*> all = Physics2D::OverlapCircleAll({3.5f, 0.0f}, 1.6f);
    // Sorted by name so that the comparison does not depend on the order in which the query finds
    // the colliders.
    std::sort(all.begin(), all.end(), [](Collider2D* a, Collider2D* b) { return a->name() < b->name(); });
    EXPECT_EQ(all, (std::vector<Collider2D*>{&ballShape, farBox, nearBox}));
    EXPECT_TRUE(Physics2D::OverlapCircleAll({3.5f, 0.0f}, 1.6f, 0u).empty());

    std::vector<Collider2D*> reused;
    reused.reserve(8);
    // A radius of 0 is allowed and tests a single point, while the negative radius further down
    // finds nothing.
    EXPECT_EQ(Physics2D::OverlapCircleNonAlloc({2.0f, 0.0f}, 0.0f, reused), 1);
    EXPECT_EQ(reused.front(), nearBox);
    // A query without hits must also clear what the previous call left in the vector.
    EXPECT_EQ(Physics2D::OverlapCircleNonAlloc({9.0f, 9.0f}, 1.0f, reused), 0);
    EXPECT_TRUE(reused.empty());
    EXPECT_EQ(Physics2D::OverlapCircle({2.0f, 0.0f}, -1.0f), nullptr);
}

TEST_F(QueryTest, QueriesSeeMovedTransformsAfterTheSync) {
    // Settles the boxes at their first positions, so the move that follows is the only change
    // still pending.
    Physics2D::SyncTransforms();
    nearBox->transform().setPosition({2.0f, 10.0f});
    EXPECT_EQ(Physics2D::OverlapCircle({2.0f, 0.0f}, 0.1f), nearBox);
    Physics2D::SyncTransforms();
    EXPECT_EQ(Physics2D::OverlapCircle({2.0f, 0.0f}, 0.1f), nullptr);
    EXPECT_EQ(Physics2D::OverlapCircle({2.0f, 10.0f}, 0.1f), nearBox);
}

}  // namespace
}  // namespace gr::testing
