/*
 * Checks how a background sprite is scaled and placed to fit an orthographic camera's view. The
 * fixture owns the engine, a camera and one sprite; `background()` builds an object around them,
 * and a tick of the engine lets the component do its work before the tests read the result. The
 * screen size is global state: it is set before the tick, because the view's width depends on it,
 * and put back when the fixture goes.
 */
#include <gtest/gtest.h>

#include <memory>

#include "effects/FullScreenSprite.h"
#include "platform/engine/Engine.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Screen.h"
#include "platform/graphics/SpriteRenderer.h"

namespace gr {
namespace {

class FullScreenSpriteTest : public ::testing::Test {
protected:
    FullScreenSpriteTest() : width(Screen::width()), height(Screen::height()) {
        GameObject* go = GameObject::Create("Camera");
        // Away from the origin, so a background that stayed where it was created can be told from
        // one that moved to the camera.
        go->transform().setPosition({3, -2, -10});
        camera = go->AddComponent<Camera>();
        camera->orthographicSize = 5;
    }
    ~FullScreenSpriteTest() override { Screen::setSize(width, height); }

    // A background showing a sprite of the given size in world units, at
    // the given local scale, added the way code adds one.
    FullScreenSprite& background(Vector2 spriteUnits, Vector2 localScale = {1, 1}) {
        // At 100 pixels to a unit, 10 units become 1000 pixels. The backgrounds of one test share
        // this sprite, so a further call also resizes the picture of those already made.
        sprite.pixelWidth = spriteUnits.x * 100.0f;
        sprite.pixelHeight = spriteUnits.y * 100.0f;
        GameObject* go = GameObject::Create("Background");
        go->transform().setPosition({0, 0, 5});
        go->transform().setLocalScale({localScale.x, localScale.y, 1});
        auto* renderer = go->AddComponent<SpriteRenderer>();
        renderer->sprite = &sprite;
        auto* fit = go->AddComponent<FullScreenSprite>();
        fit->spriteRenderer = renderer;
        fit->camera = camera;
        return *fit;
    }

    Engine engine;
    Camera* camera = nullptr;
    Sprite sprite;
    int width;
    int height;
};

TEST_F(FullScreenSpriteTest, MatchesTheViewAlongItsLongerSide) {
    struct Case {
        const char* name;
        int screenWidth, screenHeight;
        Vector2 spriteUnits, localScale;
        Vector2 expectedScale;
    };
    // The view is 10 units tall; its width follows the screen's shape.
    const Case cases[] = {
        {"landscape: width rule", 1600, 900, {20, 20}, {1, 1}, {16.0f / 18.0f * 1, 16.0f / 18.0f}},
        {"square view uses the width rule", 800, 800, {5, 20}, {1, 1}, {2, 2}},
        {"portrait phone fits the height", 720, 1280, {20, 4}, {1, 1}, {2.5f, 2.5f}},
        {"creation scale is kept as a factor", 800, 800, {10, 10}, {2, 3}, {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen::setSize(c.screenWidth, c.screenHeight);
        FullScreenSprite& fit = background(c.spriteUnits, c.localScale);
        engine.tick();
        EXPECT_NEAR(fit.scale.x, c.expectedScale.x, 1e-4f);
        EXPECT_NEAR(fit.scale.y, c.expectedScale.y, 1e-4f);
        const Vector3 applied = fit.transform().localScale();
        EXPECT_NEAR(applied.x, c.expectedScale.x, 1e-4f);
        EXPECT_NEAR(applied.y, c.expectedScale.y, 1e-4f);
        EXPECT_FLOAT_EQ(applied.z, 1.0f);
        Object::Destroy(fit.gameObject());
    }
}

TEST_F(FullScreenSpriteTest, StartsOnTheCameraAndFollowsAChangeOfView) {
    Screen::setSize(1000, 500);
    FullScreenSprite& fit = background({10, 10});
    engine.tick();
    EXPECT_EQ(fit.transform().position(), Vector3(3, -2, 5));  // camera's x and y, its own z
    EXPECT_FLOAT_EQ(fit.cameraHeight, 10.0f);
    EXPECT_EQ(fit.cameraSize, Vector2(20, 10));
    EXPECT_EQ(fit.spriteSize, Vector2(10, 10));
    EXPECT_NEAR(fit.scale.x, 2.0f, 1e-5f);

    // The view is now 40 units wide, so the scale is 40 / 10 = 4. It is worked out from the
    // creation scale again; multiplying the scale already applied would give 8.
    camera->orthographicSize = 10;  // zoomed out: twice the view
    engine.tick();
    EXPECT_NEAR(fit.scale.x, 4.0f, 1e-5f);
}

TEST_F(FullScreenSpriteTest, WithoutAPictureItLeavesTheScaleAlone) {
    // A starting scale other than 1 shows the difference between leaving it alone and resetting
    // it.
    FullScreenSprite& fit = background({10, 10}, {1.5f, 1.5f});
    fit.spriteRenderer->sprite = nullptr;
    fit.spriteSize = {};
    engine.tick();
    EXPECT_FLOAT_EQ(fit.transform().localScale().x, 1.5f);
}

}  // namespace
}  // namespace gr
