/*
 * Checks that 2D colliders keep their physics shapes in step with the scene: with transforms,
 * scales, parents, bodies and their own settings. Tests build objects with the fixture's helpers,
 * change something, and then either run steps or call SyncTransforms to carry the change into the
 * simulation. Results are read as shape counts, the attached body, point queries through hitAt, or
 * the motion of bodies. Expected positions are worked out from sizes, scales and a step of 0.02 s.
 */
#include <limits>

#include "PhysicsTestSupport.h"
#include "foundation/Errors.h"
#include "platform/engine/Log.h"

namespace gr::testing {
namespace {

using Collider2DTest = PhysicsTest;
using Events = std::vector<std::string>;

// A circle of radius 0 is a single point, so points just inside and just outside an outline can
// test where it runs.
bool hitAt(Vector2 p) { return Physics2D::OverlapCircle(p, 0.0f) != nullptr; }

TEST_F(Collider2DTest, AColliderScaledFromZeroToOneComesIntoTheSimulationAsItGrows) {
    GameObject& portal = object("Portal", {5.0f, 0.0f});
    portal.transform().setLocalScale({0.0f, 0.0f, 1.0f});
    Rigidbody2D& rb = body(portal, RigidbodyType2D::Kinematic);
    GameObject& hull = portal.CreateChild("Hull");
    hull.transform().setLocalPosition({0.0f, 2.0f});
    CircleCollider2D& shape = circle(hull, 1.0f);
    steps(1);
    // At scale 0 the circle has no area, so the collider holds no shape, yet it stays ready to
    // make one later.
    EXPECT_EQ(shape.shapeCount(), 0);
    EXPECT_FALSE(hitAt({5.0f, 0.0f}));

    // Half grown: a circle of radius 0.5 around the scaled child position.
    portal.transform().setLocalScale({0.5f, 0.5f, 1.0f});
    steps(1);
    EXPECT_EQ(shape.shapeCount(), 1);
    EXPECT_EQ(shape.attachedRigidbody(), &rb);
    // The child's offset shrinks with the parent: 2 x 0.5 = 1. With radius 0.5 the circle's top is
    // at 1.5, between the probes at 1.45 and 1.55.
    EXPECT_TRUE(hitAt({5.0f, 1.0f + 0.45f}));
    EXPECT_FALSE(hitAt({5.0f, 1.0f + 0.55f}));

    portal.transform().setLocalScale({1.0f, 1.0f, 1.0f});
    steps(1);
    EXPECT_TRUE(hitAt({5.0f, 2.0f + 0.95f}));
    // Full size covers y 1 to 3. The point 0.95 lay inside the half-grown circle, which covered
    // 0.5 to 1.5, so a miss shows that the old shape is gone.
    EXPECT_FALSE(hitAt({5.0f, 1.0f - 0.05f}));

    // Back to nothing and out again.
    portal.transform().setLocalScale({0.0f, 0.0f, 1.0f});
    // Syncing alone must remove the shape; no step is run here.
    Physics2D::SyncTransforms();
    EXPECT_EQ(shape.shapeCount(), 0);
}

TEST_F(Collider2DTest, RescalingUnderAnObjectKeepsItsContactGoing) {
    GameObject& planet = object("Planet");
    CircleCollider2D& surface = circle(planet, 2.0f);
    // Rest height is 2 + 0.5 = 2.5, so the crate drops 0.1 and has the 40 steps below to settle.
    GameObject& crate = object("Crate", {0.0f, 2.6f});
    body(crate);
    box(crate, {1.0f, 1.0f});
    auto* log = crate.AddComponent<ContactLog>();
    steps(40);
    for (int i = 0; i < 20; ++i) {
        // The scale climbs from 1 to 1 + 0.002 x 19 = 1.038, which puts the surface at 2.076 and
        // the crate's centre near 2.576.
        planet.transform().setLocalScale(Vector3::one() * (1.0f + 0.002f * static_cast<float>(i)));
        surface.setRadius(2.0f);  // a shape change in place, too
        steps(1);
    }
    // Folded, the log holds one enter and one stay. Replacing the shape by a new one on every
    // change would risk an exit and a second enter here.
    EXPECT_EQ(log->folded(), (Events{"enter Planet", "stay Planet"}));
    EXPECT_NEAR(crate.transform().position().y, 2.0f * 1.038f + 0.5f, 0.03f);  // lifted with the surface
}

TEST_F(Collider2DTest, SleepingBodiesNoticeTheGroundChangingUnderThem) {
    struct Case {
        const char* what;
        std::function<void(GameObject& ground, BoxCollider2D& shape)> change;
    };
    // Three ways for the support to vanish without anything touching the crate, which a sleeping
    // body would not notice by itself.
    const Case cases[] = {
        {"disabled", [](GameObject&, BoxCollider2D& shape) { shape.setEnabled(false); }},
        {"moved away",
         [](GameObject& ground, BoxCollider2D&) {
             ground.transform().setPosition({20.0f, 0.0f});
         }},
        {"scaled to nothing", [](GameObject& ground, BoxCollider2D&) { ground.transform().setLocalScale({}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& ground = object("Ground");
        BoxCollider2D& shape = box(ground, {4.0f, 1.0f});
        GameObject& crate = object("Crate", {0.0f, 1.0f});
        Rigidbody2D& rb = body(crate);
        box(crate, {1.0f, 1.0f});
        steps(100);
        // The crate must really be asleep, or the case would prove nothing about waking it.
        ASSERT_FALSE(rb.IsAwake());
        c.change(ground, shape);
        steps(10);
        // Ten steps of 0.02 s are 0.2 s of free fall, about -1.96 units a second. A crate woken
        // late would be slower than the tolerance allows.
        EXPECT_NEAR(rb.velocity().y, -9.81f * 0.2f, 0.05f);  // falling freely
        // The cases share the fixture's engine, so the world is emptied before the next ground and
        // crate are made.
        for (GameObject* go : engine.allObjects()) Object::DestroyImmediate(go);
    }
}

TEST_F(Collider2DTest, ColliderWithoutBodyIsStaticWhereItsObjectIs) {
    GameObject& rock = object("Rock", {1.0f, 1.0f});
    BoxCollider2D& shape = box(rock, {2.0f, 1.0f});
    // The box's centre moves to (2, 1), so it covers x 1 to 3 and the probe at 2.9 is just inside.
    shape.setOffset({1.0f, 0.0f});
    EXPECT_TRUE(hitAt({2.9f, 1.0f}));  // built before a query, no step needed
    EXPECT_EQ(shape.attachedRigidbody(), nullptr);
    rock.transform().setPosition({-4.0f, 0.0f});
    rock.transform().setEulerZ(90.0f);
    Physics2D::SyncTransforms();
    EXPECT_FALSE(hitAt({2.9f, 1.0f}));
    // Turned by 90 degrees, the offset (1, 0) becomes (0, 1): the centre is (-4, 1) and the box
    // reaches from y 0 to 2. Had neither offset nor box turned, it would cover x -4 to -2 and the
    // probe at (-2.5, 0) would hit.
    EXPECT_TRUE(hitAt({-4.0f, 1.9f}));  // the offset turned with the object
    EXPECT_FALSE(hitAt({-2.5f, 0.0f}));

    // Disabled, it leaves; enabled, it is back.
    shape.setEnabled(false);
    // Disabling takes the shape away at once, before any step or sync.
    EXPECT_EQ(shape.shapeCount(), 0);
    EXPECT_FALSE(hitAt({-4.0f, 1.9f}));
    shape.setEnabled(true);
    EXPECT_TRUE(hitAt({-4.0f, 1.9f}));
}

TEST_F(Collider2DTest, ABodyAddedLaterTakesOverTheCollidersBelowIt) {
    GameObject& craft = object("Craft", {0.0f, 5.0f});
    GameObject& fin = craft.CreateChild("Fin");
    CircleCollider2D& finShape = circle(fin, 0.5f);
    // Without a body above it the fin is built as static first, so adding the body has to move an
    // existing shape over.
    steps(1);
    EXPECT_EQ(finShape.attachedRigidbody(), nullptr);
    Rigidbody2D& rb = body(craft);
    steps(20);
    EXPECT_EQ(finShape.attachedRigidbody(), &rb);
    // 20 steps are 0.4 s, in which a free fall from 5 covers about 0.8 units.
    EXPECT_LT(rb.position().y, 4.5f);
    EXPECT_TRUE(hitAt(rb.position()));  // the fin falls with it
    Object::Destroy(&rb);
    steps(1);
    Physics2D::SyncTransforms();
    EXPECT_EQ(finShape.attachedRigidbody(), nullptr);
    EXPECT_EQ(finShape.shapeCount(), 1);  // static where it was left
    const Vector2 left(fin.transform().position());
    // Were the fin still tied to the destroyed body's motion, it would have left this point by
    // now.
    steps(5);
    EXPECT_TRUE(hitAt(left));
}

// A collider follows whichever body is its nearest live one as parents and
// bodies change between steps: moved under another body, its body switched
// off and on, a body of its own added and taken away.
TEST_F(Collider2DTest, AColliderMovedAmongBodiesBelongsToTheNearestLiveOne) {
    GameObject& left = object("Left", {-5.0f, 0.0f});
    Rigidbody2D& leftBody = body(left);
    GameObject& right = object("Right", {5.0f, 0.0f});
    Rigidbody2D& rightBody = body(right);
    GameObject& fin = left.CreateChild("Fin");
    CircleCollider2D& finShape = circle(fin, 0.5f);
    steps(1);
    EXPECT_EQ(finShape.attachedRigidbody(), &leftBody);

    // With false the fin keeps its local position (0, 0) and not its world position, so it lands
    // on the centre of the right body, where it is probed below.
    fin.transform().SetParent(&right.transform(), false);
    steps(1);
    EXPECT_EQ(finShape.attachedRigidbody(), &rightBody);
    EXPECT_TRUE(hitAt(rightBody.position()));

    // Both switches fall between two steps, so the collider has to find its body again although
    // the end state looks unchanged.
    right.SetActive(false);
    right.SetActive(true);
    steps(1);
    EXPECT_EQ(finShape.attachedRigidbody(), &rightBody);

    // A body on the collider's own object is nearer than one on its parent and takes precedence.
    Rigidbody2D& own = body(fin);
    steps(1);
    EXPECT_EQ(finShape.attachedRigidbody(), &own);
    Object::Destroy(&own);
    // After the fin's own body is gone, the search goes on up to the parent's body, and the single
    // shape must not be doubled on the way.
    steps(2);
    EXPECT_EQ(finShape.attachedRigidbody(), &rightBody);
    EXPECT_EQ(finShape.shapeCount(), 1);
}

TEST_F(Collider2DTest, PolygonsSplitIntoPiecesBox2DAccepts) {
    // An L: concave, so it becomes triangles; the notch stays empty.
    GameObject& l = object("L");
    auto* poly = l.AddComponent<PolygonCollider2D>();
    poly->setPoints({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}});
    Physics2D::SyncTransforms();
    EXPECT_GT(poly->shapeCount(), 1);
    EXPECT_TRUE(hitAt({2.5f, 0.5f}));
    EXPECT_TRUE(hitAt({0.5f, 2.5f}));
    // The point lies in the notch: a convex hull around the outline would wrongly contain it.
    EXPECT_FALSE(hitAt({2.0f, 2.0f}));
    // A convex outline of up to 8 points is one shape, whatever its winding.
    GameObject& gem = object("Gem", {10.0f, 0.0f});
    auto* hex = gem.AddComponent<PolygonCollider2D>();
    std::vector<Vector2> points;
    // Negative angles run clockwise, opposite to the L above, to show that the winding does not
    // matter.
    for (int i = 0; i < 6; ++i) points.push_back(Vector2{1.0f, 0.0f}.rotated(-60.0f * static_cast<float>(i)));
    hex->setPoints(points);
    Physics2D::SyncTransforms();
    EXPECT_EQ(hex->shapeCount(), 1);
    EXPECT_TRUE(hitAt({10.5f, 0.0f}));
    // Too few points, or all in a line: nothing solid, no failure.
    hex->setPoints({{0, 0}, {1, 1}, {2, 2}});
    Physics2D::SyncTransforms();
    EXPECT_EQ(hex->shapeCount(), 0);
}

TEST_F(Collider2DTest, AnOutlineThatCrossesItselfWarnsOnce) {
    LogCapture logs;
    GameObject& knot = object("Knot");
    auto* poly = knot.AddComponent<PolygonCollider2D>();
    // The edge from (0, 0) to (2, 2) crosses the one from (2, 0) to (0, 2) at (1, 1), so there is
    // no proper inside to split.
    poly->setPoints({{0, 0}, {2, 2}, {2, 0}, {0, 2}, {-1, 3}, {-2, 1}, {-1, -1}, {1, -2}, {0, 1}});
    steps(1);
    // The new scale makes the shapes be built again from the same outline, which must not repeat
    // the warning.
    knot.transform().setLocalScale({2.0f, 2.0f, 1.0f});
    steps(1);
    EXPECT_EQ(logs.count(LogLevel::Warning), 1);
    EXPECT_TRUE(logs.contains("PolygonCollider2D of \"Knot\": the outline crosses itself"));
}

TEST_F(Collider2DTest, EdgeChainsAreSolidFromBothSides) {
    GameObject& belt = object("Belt");
    auto* edges = belt.AddComponent<EdgeCollider2D>();
    // A roof with its ridge at height 0.5 above x = 0; at x = 1 the belt is at about 0.33.
    edges->setPoints({{-3, 0}, {0, 0.5f}, {3, 0}});
    EXPECT_EQ(edges->edgeCount(), 2);
    GameObject& above = object("Above", {0.0f, 2.0f});
    Rigidbody2D& aboveBody = body(above);
    circle(above, 0.25f);
    GameObject& below = object("Below", {1.0f, -2.0f});
    Rigidbody2D& belowBody = body(below);
    // Reversed gravity pushes this ball up against the underside of the belt.
    belowBody.setGravityScale(-1.0f);
    circle(below, 0.25f);
    steps(60);
    EXPECT_NEAR(aboveBody.position().y, 0.5f + 0.25f, 0.02f);
    // It started at -2, so it has risen to the belt; the upper limit of 0.17 shows that it did not
    // pass through. Unhindered, 1.2 s would carry it about 7 units up.
    EXPECT_GT(belowBody.position().y, -0.5f);
    EXPECT_LT(belowBody.position().y, 0.4f - 0.25f + 0.02f);
}

TEST_F(Collider2DTest, BoundsFollowTheTransformAndTheShape) {
    GameObject& planet = object("Planet", {3.0f, 4.0f});
    planet.transform().setLocalScale({2.0f, 2.0f, 1.0f});
    CircleCollider2D& surface = circle(planet, 1.0f);
    surface.setOffset({0.5f, 0.0f});
    Bounds b = surface.bounds();
    // The scale applies to offset and radius alike: the centre is 3 + 0.5 x 2 = 4 and the width 2
    // x 1 x 2 = 4.
    EXPECT_NEAR(b.center.x, 4.0f, 1e-5f);
    EXPECT_NEAR(b.center.y, 4.0f, 1e-5f);
    EXPECT_NEAR(b.size().x, 4.0f, 1e-5f);

    GameObject& plank = object("Plank");
    plank.transform().setEulerZ(90.0f);
    BoxCollider2D& shape = box(plank, {4.0f, 1.0f});
    b = shape.bounds();
    EXPECT_NEAR(b.size().x, 1.0f, 1e-5f);
    EXPECT_NEAR(b.size().y, 4.0f, 1e-5f);
    shape.setEnabled(false);
    // A disabled collider reports bounds of size zero, so callers cannot take them for the box's
    // real extent.
    EXPECT_EQ(shape.bounds().size(), Vector3::zero());
}

TEST_F(Collider2DTest, MaterialsDecideTheBounce) {
    GameObject& floor = object("Floor");
    box(floor, {10.0f, 1.0f}).setSharedMaterial({0.4f, 1.0f});
    GameObject& ball = object("Ball", {0.0f, 3.0f});
    Rigidbody2D& rb = body(ball);
    CircleCollider2D& shape = circle(ball, 0.25f);
    shape.setSharedMaterial({0.4f, 1.0f});
    float fastestDown = 0.0f, fastestUp = 0.0f;
    // The bounce falls somewhere within the run, so both extremes are gathered step by step. The
    // ball drops 2.25 units to the floor, which takes about 34 of the 60 steps.
    for (int i = 0; i < 60; ++i) {
        steps(1);
        fastestDown = std::min(fastestDown, rb.velocity().y);
        fastestUp = std::max(fastestUp, rb.velocity().y);
    }
    // Downward speed is negative, hence the minus: the rebound must keep over nine tenths of the
    // speed at impact.
    EXPECT_GT(fastestUp, 0.9f * -fastestDown);
    EXPECT_THROW(shape.setSharedMaterial({-1.0f, 0.0f}), ArgumentOutOfRangeError);
}

TEST_F(Collider2DTest, BadShapeValuesAreRefusedWithTheObjectNamed) {
    GameObject& go = object("Wheel");
    CircleCollider2D& c = circle(go, 0.5f);
    BoxCollider2D& b = box(go, {1.0f, 1.0f});
    auto* poly = go.AddComponent<PolygonCollider2D>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    expectRefusedNaming("Wheel", {
                                     {"negative radius", [&] { c.setRadius(-0.1f); }},
                                     {"NaN size",
                                      [&] {
                                          b.setSize({nan, 1.0f});
                                      }},
                                     {"infinite offset",
                                      [&] {
                                          c.setOffset({inf, 0.0f});
                                      }},
                                     {"infinite point",
                                      [&] {
                                          poly->setPoints({{0, 0}, {1, 0}, {0, inf}});
                                      }},
                                 });
    // A refused value leaves the old one in place: the radius is still 0.5, and the polygon took
    // none of the three points although two were finite.
    EXPECT_FLOAT_EQ(c.radius(), 0.5f);
    EXPECT_TRUE(poly->points().empty());
}

}  // namespace
}  // namespace gr::testing
