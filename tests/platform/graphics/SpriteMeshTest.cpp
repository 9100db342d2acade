/*
 * Checks the geometry made for sprites: the nine-part grid of a bordered sprite, mirrored quads,
 * and the world bounds of a renderer. Grid and quads are computed straight from a sprite and
 * compared with hand-worked edges. The bounds tests need an engine, because they go through a
 * scene object's transform. The last test reads the bounds once, makes a change and reads again,
 * so a stale value would show.
 */
#include <gtest/gtest.h>

#include <functional>

#include "GraphicsTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Instantiate.h"
#include "platform/graphics/SpriteMesh.h"

namespace gr {
namespace {

// 100 x 100 pixels at 100 per unit (1 x 1 unit) with 20-pixel borders (0.2 units).
std::unique_ptr<Sprite> panel(Vector2 pivot = {0.5f, 0.5f}) {
    return Sprite::create("panel", std::make_shared<Texture>("panel", 100, 100), 100, pivot, {20, 20, 20, 20});
}

// One size and pivot with the four column and row edges expected, in units measured from the
// pivot. Equal neighbouring edges mean an empty column or row, which yields no quads.
struct SliceCase {
    const char* name;
    Vector2 size;
    Vector2 pivot;
    std::array<float, 4> xs;
    std::array<float, 4> ys;
    std::size_t quads;
};

const SliceCase SLICES[] = {
    {"stretched wide", {3, 2}, {0.5f, 0.5f}, {-1.5f, -1.3f, 1.3f, 1.5f}, {-1, -0.8f, 0.8f, 1}, 9},
    {"own size", {1, 1}, {0.5f, 0.5f}, {-0.5f, -0.3f, 0.3f, 0.5f}, {-0.5f, -0.3f, 0.3f, 0.5f}, 9},
    {"pivot at the corner", {2, 1}, {0, 0}, {0, 0.2f, 1.8f, 2}, {0, 0.2f, 0.8f, 1}, 9},
    // Narrower than both borders: they shrink in proportion and the middle column goes.
    {"narrower than the borders", {0.2f, 1}, {0.5f, 0.5f}, {-0.1f, 0, 0, 0.1f}, {-0.5f, -0.3f, 0.3f, 0.5f}, 6},
    {"exactly the borders", {0.4f, 0.4f}, {0.5f, 0.5f}, {-0.2f, 0, 0, 0.2f}, {-0.2f, 0, 0, 0.2f}, 4},
};

TEST(SpriteMeshTest, SlicedEdgesKeepTheirSizeAndTheMiddleStretches) {
    for (const SliceCase& c : SLICES) {
        SCOPED_TRACE(c.name);
        const auto sprite = panel(c.pivot);
        const SpriteMesh::Grid g = SpriteMesh::slicedGrid(*sprite, c.size);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(g.xs[i], c.xs[i], 1e-5f) << "column edge " << i;
            EXPECT_NEAR(g.ys[i], c.ys[i], 1e-5f) << "row edge " << i;
        }
        // The picture is cut at its borders whatever the size.
        EXPECT_FLOAT_EQ(g.us[1], 0.2f);
        // 80 of 100 pixels; texture cuts depend on the picture alone, so they stay put even where
        // the borders shrink on screen.
        EXPECT_FLOAT_EQ(g.us[2], 0.8f);
        EXPECT_EQ(SpriteMesh::sliced(*sprite, c.size, false, false).size(), c.quads);
    }
}

TEST(SpriteMeshTest, FlipsMirrorAboutThePivot) {
    // 200 x 100 pixels at 100 per unit is 2 x 1 units. With the pivot a quarter of the way in, 0.5
    // lies to its left and 1.5 to its right; flipping negates these offsets, so the far corner
    // goes from (1.5, 1) to (-1.5, -1).
    const auto sprite = Sprite::create("arrow", std::make_shared<Texture>("arrow", 200, 100), 100, {0.25f, 0});
    const SpriteQuad plain = SpriteMesh::simple(*sprite, false, false);
    const SpriteQuad flipped = SpriteMesh::simple(*sprite, true, true);
    EXPECT_EQ(plain.corners[0], Vector2(-0.5f, 0));
    EXPECT_EQ(plain.corners[2], Vector2(1.5f, 1));
    EXPECT_EQ(flipped.corners[0], Vector2(0.5f, 0));
    EXPECT_EQ(flipped.corners[2], Vector2(-1.5f, -1));
    EXPECT_EQ(flipped.uvs[2], plain.uvs[2]);  // same picture, mirrored in place
}

// The size is taken before the transform: 1 x 1 scaled by 2 in x gives 2 x 1, and the sliced 3 x
// 0.5 gives 6 x 0.5. A quarter turn then swaps the sides.
TEST(SpriteMeshTest, RendererBoundsUseTheSlicedSizeAndTheTransform) {
    Engine engine;
    const auto sprite = panel();
    SpriteRenderer& r = test::showSprite(*sprite, {5, 0, 0});
    r.transform().setLocalScale({2, 1, 1});
    EXPECT_EQ(r.bounds().size(), Vector3(2, 1, 0));
    r.drawMode = SpriteDrawMode::Sliced;
    r.size = {3, 0.5f};
    EXPECT_EQ(r.bounds().size(), Vector3(6, 0.5f, 0));
    EXPECT_EQ(r.bounds().center, Vector3(5, 0, 0));
    r.transform().setEulerZ(90);
    // Compared with a tolerance because the rotation's sine and cosine are not exact in floats.
    EXPECT_NEAR(r.bounds().size().x, 0.5f, 1e-5f);
    EXPECT_NEAR(r.bounds().size().y, 6.0f, 1e-5f);
}

// The world bounds are kept between frames; every change they depend on
// shows at the next read, after a read has kept the old ones.
TEST(SpriteMeshTest, RendererBoundsFollowEveryChangeTheyDependOn) {
    // References to objects owned by the loop body below, so a scene is valid only within its own
    // round.
    struct Scene {
        Transform& parent;
        SpriteRenderer& renderer;
        const Sprite& wide;
        const Sprite& corner;
    };
    struct Case {
        const char* name;
        // Usually the scene's own renderer, but the copying case must hand back the copy's.
        std::function<const SpriteRenderer*(Scene&)> change;  // returns the renderer to read
        Vector3 center;
        Vector3 size;
    };
    // Expected values start from a 1 x 1 sprite at (5, 0, 0) under a parent at the origin. Growing
    // the parent by 3 in x therefore moves the centre to 15 as well as widening the sprite to 3.
    // With no sprite the bounds shrink to a point at the object's position.
    const Case cases[] = {
        {"the object moves", [](Scene& s) { s.renderer.transform().setPosition({7, 1, 0}); return &s.renderer; },
         {7, 1, 0}, {1, 1, 0}},
        {"its depth changes", [](Scene& s) { s.renderer.transform().setPosition({5, 0, 4}); return &s.renderer; },
         {5, 0, 4}, {1, 1, 0}},
        {"the parent moves", [](Scene& s) { s.parent.setPosition({0, 2, 0}); return &s.renderer; }, {5, 2, 0},
         {1, 1, 0}},
        {"the parent grows", [](Scene& s) { s.parent.setLocalScale({3, 1, 1}); return &s.renderer; }, {15, 0, 0},
         {3, 1, 0}},
        {"the object turns",
         [](Scene& s) {
             s.renderer.sprite = &s.wide;
             // Reading here makes the renderer keep the bounds of the wide sprite, so the turn
             // alone must refresh them. Without this read the change of sprite would hide a missed
             // turn.
             s.renderer.bounds();
             s.renderer.transform().setEulerZ(90);
             return &s.renderer;
         },
         {5, 0, 0}, {1, 2, 0}},
        {"another sprite", [](Scene& s) { s.renderer.sprite = &s.wide; return &s.renderer; }, {5, 0, 0}, {2, 1, 0}},
        {"no sprite", [](Scene& s) { s.renderer.sprite = nullptr; return &s.renderer; }, {5, 0, 0}, {0, 0, 0}},
        {"flipped across its pivot",
         [](Scene& s) {
             s.renderer.sprite = &s.corner;
             // Kept before the flips: with the pivot in the corner the sprite covers x 5 to 6 and
             // y 0 to 1. Mirrored it covers 4 to 5 and -1 to 0, hence the centre (4.5, -0.5).
             s.renderer.bounds();
             s.renderer.flipX = true;
             s.renderer.flipY = true;
             return &s.renderer;
         },
         {4.5f, -0.5f, 0}, {1, 1, 0}},
        {"sliced to a size",
         [](Scene& s) {
             s.renderer.drawMode = SpriteDrawMode::Sliced;
             // Keeps the bounds after the switch of mode, leaving the size as the only change
             // still to be noticed.
             s.renderer.bounds();
             s.renderer.size = {3, 0.5f};
             return &s.renderer;
         },
         {5, 0, 0}, {3, 0.5f, 0}},
        {"a copy elsewhere",
         [](Scene& s) {
             // The copy must work out bounds for its own place and not show those already kept by
             // the original.
             GameObject* copy = Instantiate(s.renderer.gameObject(), {-4, 0, 0}, 0.0f);
             return copy->GetComponent<SpriteRenderer>();
         },
         {-4, 0, 0}, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        const auto square = panel();
        const auto wide = Sprite::create("wide", std::make_shared<Texture>("wide", 200, 100), 100);
        const auto corner = Sprite::create("corner", std::make_shared<Texture>("corner", 100, 100), 100, {0, 0});
        GameObject* parent = GameObject::Create("Parent");
        SpriteRenderer& r = test::showSprite(*square, {5, 0, 0});
        r.transform().SetParent(&parent->transform());
        Scene scene{parent->transform(), r, *wide, *corner};
        // This read is essential as well as a check: it fills the kept bounds, so that the change
        // has something old to replace.
        ASSERT_EQ(r.bounds().center, Vector3(5, 0, 0));
        const SpriteRenderer* read = c.change(scene);
        EXPECT_NEAR(read->bounds().center.x, c.center.x, 1e-5f);
        EXPECT_NEAR(read->bounds().center.y, c.center.y, 1e-5f);
        EXPECT_NEAR(read->bounds().center.z, c.center.z, 1e-5f);
        EXPECT_NEAR(read->bounds().size().x, c.size.x, 1e-5f);
        EXPECT_NEAR(read->bounds().size().y, c.size.y, 1e-5f);
    }
}

}  // namespace
}  // namespace gr
