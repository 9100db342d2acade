// The lens pass: its uniforms on the headless device, then the real shader
// through the OpenGL device (offscreen), bending a two-colour picture
// around two black holes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "effects/Lens.h"
#include "hazards/LevelHooks.h"
#include "platform/engine/Engine.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/GlRenderDevice.h"
#include "platform/graphics/GraphicsSystem.h"
#include "platform/graphics/GraphicsTestSupport.h"
#include "platform/graphics/HeadlessRenderDevice.h"
#include "platform/graphics/Screen.h"
#include "platform/graphics/ShaderLibrary.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/graphics/Window.h"

namespace gr {
namespace {

// `orthographicSize` is half the height of the view: 5 shows 10 units from bottom to top.
Camera& makeCamera(float orthographicSize) {
    GameObject* go = GameObject::Create("Game Camera");
    go->transform().setPosition({0, 0, -10});
    auto* camera = go->AddComponent<Camera>();
    camera->orthographicSize = orthographicSize;
    return *camera;
}

// The lens sits on `camera` but isn't told to measure on it; that camera comes from
// `LevelHooks::gameSceneCamera`. Calling this again on the same camera adds another lens beside
// the first.
Lens& addLens(Camera& camera, Transform& blackhole, std::shared_ptr<const Shader> shader, float radius = 1.0f) {
    auto* lens = camera.gameObject().AddComponent<Lens>();
    lens->blackhole = &blackhole;
    lens->blackholeShader = std::move(shader);
    lens->radius = radius;
    return *lens;
}

class LensTest : public ::testing::Test {
protected:
    LensTest() {
        engine.addSystem<GraphicsSystem>(std::make_unique<HeadlessRenderDevice>(1280, 720));
        camera = &makeCamera(5);
        // The hook is global and captures this fixture, so the destructor has to reset it or it
        // would point at a dead object in the next test.
        LevelHooks::gameSceneCamera = [this] { return camera; };
        hole = &GameObject::Create("Black Hole")->transform();
    }
    ~LensTest() override { LevelHooks::reset(); }

    Engine engine;
    Camera* camera = nullptr;
    Transform* hole = nullptr;
    std::shared_ptr<const Shader> shader = std::make_shared<Shader>("lens-distortion", "", "");
};

TEST_F(LensTest, EachFrameSetsTheHolesScreenPlaceAndItsSize) {
    Lens& lens = addLens(*camera, *hole, shader, 1.25f);
    // Unlike the screen's own 720 / 1280 = 0.5625, so the check below shows that the field itself
    // is handed to the shader.
    lens.ratio = 0.6f;
    // The view is 5 units high from its centre, and 5 * 1280 / 720 is about 8.89 units to the
    // side.
    const float halfWidth = 5.0f * 1280.0f / 720.0f;
    struct Case {
        const char* name;
        Vector2 world;
        Vector2 expected;
    };
    const Case cases[] = {
        {"centre of the view", {0, 0}, {0.5f, 0.5f}},
        {"right edge, top edge", {halfWidth, 5}, {1.0f, 1.0f}},
        {"off screen to the right and below", {3 * halfWidth, -10}, {2.0f, -0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hole->setPosition({c.world.x, c.world.y, 0});
        engine.tick();
        Material* m = lens.material();
        ASSERT_NE(m, nullptr);
        // Places are fractions of the view from its bottom-left corner and aren't clamped: three
        // half-widths to the right gives (3 + 1) / 2 = 2, and y = -10 gives (-10 + 5) / 10 = -0.5.
        const Vector4 p = m->GetVector("_Position");
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
        EXPECT_FLOAT_EQ(m->GetFloat("_Ratio"), 0.6f);
        EXPECT_FLOAT_EQ(m->GetFloat("_Rad"), 1.25f);
        // The same for the three places, so this value doesn't depend on where the hole is.
        EXPECT_FLOAT_EQ(m->GetFloat("_Distance"), 15.0f);
    }
    EXPECT_FLOAT_EQ(Lens::DistanceVector2({1, 1}, {4, 5}), 5.0f);
}

TEST_F(LensTest, ItMeasuresOnTheGameCameraWhereverItSits) {
    Camera& other = makeCamera(1);
    // In this camera's own view, about 3.6 units wide and centred on x = 100, the hole would be
    // far off the left side and not at 0.5.
    other.transform().setPosition({100, 0, -10});
    Lens& lens = addLens(other, *hole, shader);
    hole->setPosition({0, 0, 0});
    engine.tick();
    const Vector4 p = lens.material()->GetVector("_Position");
    EXPECT_NEAR(p.x, 0.5f, 1e-4f);  // the game camera's view, not its own
    EXPECT_NEAR(p.y, 0.5f, 1e-4f);
}

TEST_F(LensTest, DisablingDropsTheMaterialAndTheNextUseMakesANewOne) {
    Lens& lens = addLens(*camera, *hole, shader);
    engine.tick();
    // A weak pointer watches the material without keeping it alive. The base class is named
    // because `Lens` has a `material()` of its own that hides the member.
    std::weak_ptr<Material> first = lens.ImageEffect::material;
    ASSERT_FALSE(first.expired());
    lens.setEnabled(false);
    // Checked with no frame in between: the material has to go as part of disabling.
    EXPECT_TRUE(first.expired());
    lens.setEnabled(true);
    engine.tick();
    ASSERT_NE(lens.material(), nullptr);
    EXPECT_EQ(&lens.material()->shader(), shader.get());

    lens.blackholeShader = nullptr;
    // Switched off and on again so that the old material is dropped and the next frame has to do
    // without a shader.
    lens.setEnabled(false);
    lens.setEnabled(true);
    engine.tick();  // no shader: the pass copies the picture through
    EXPECT_EQ(lens.material(), nullptr);
}

// The real shader on the OpenGL device.
constexpr int WIDTH = 160;
// 160 x 120 is a 4:3 picture, so a view 6 units high is 8 wide and one unit covers 20 pixels.
constexpr int HEIGHT = 120;

class LensRenderTest : public ::testing::Test {
protected:
    LensRenderTest() {
        // The 0 keeps a driver already chosen in the environment. This has to come before the
        // window is made, since that is when the driver is picked.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowOptions options;
        options.width = WIDTH;
        options.height = HEIGHT;
        options.hidden = true;
        options.vsync = false;
        window = std::make_unique<Window>(options);
        shaders = ShaderLibrary::load(std::filesystem::path(GR_BUILD_DIR) / "content" / "shaders");
        ShaderLibrary::setCurrent(shaders.get());
        engine = std::make_unique<Engine>();
        auto gl = std::make_unique<GlRenderDevice>(*window, *shaders);
        gl->setPresent(false);
        // The engine takes ownership of the device on the next line, so this plain pointer is good
        // only until the engine is reset.
        device = gl.get();
        engine->addSystem<GraphicsSystem>(std::move(gl));
        camera = &makeCamera(3);  // 8 x 6 units on 160 x 120 pixels
        LevelHooks::gameSceneCamera = [this] { return camera; };
        // Red above the horizon line y = 0, green below.
        band("Sky", Color::red(), 3);
        // The bands are 6 units high and centred 3 above and 3 below, so they meet exactly at y =
        // 0 and fill the view.
        band("Ground", Color::green(), -3);
    }
    ~LensRenderTest() override {
        // The engine goes first, while the window and shaders its device was built with, and the
        // sprites shown in its scene, still exist.
        engine.reset();
        ShaderLibrary::setCurrent(nullptr);
        LevelHooks::reset();
    }

    void band(const char* name, Color color, float y) {
        // Held through pointers, so a sprite already on show keeps its address when the vector
        // grows.
        sprites.push_back(test::flatSprite(name, color, 6));
        test::showSprite(*sprites.back(), {0, y, 0}, name).transform().setLocalScale({2, 1, 1});  // 12 x 6 units
    }
    // The colour at a point of the view, (0, 0) bottom-left to (1, 1) top-right.
    static Color at(const Image& frame, float u, float v) {
        // Image rows count from the top, so v is turned over: (0.25, 0.25) is column 40, row 90.
        // Keep u below 1 and v above 0, as the far edges would fall one pixel outside the picture.
        return frame.getPixel(static_cast<int>(u * WIDTH), static_cast<int>((1.0f - v) * HEIGHT));
    }
    Image frame() {
        // A change to the scene appears in the picture only through this tick, so take a new frame
        // after each change.
        engine->tick();
        return device->readScreen();
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<ShaderLibrary> shaders;
    std::unique_ptr<Engine> engine;
    GlRenderDevice* device = nullptr;
    Camera* camera = nullptr;
    std::vector<std::unique_ptr<Sprite>> sprites;
};

bool isRed(Color c) { return c.r > 0.9f && c.g < 0.1f; }
bool isGreen(Color c) { return c.g > 0.9f && c.r < 0.1f; }
bool isBlack(Color c) { return c.r < 0.05f && c.g < 0.05f && c.b < 0.05f; }

TEST_F(LensRenderTest, EachBlackHoleBendsThePictureAroundItself) {
    // Taken before a lens exists, to prove the scene itself is right: without this a wrong colour
    // later could come from the bands.
    const Image plain = frame();
    ASSERT_TRUE(isRed(at(plain, 0.25f, 0.6f)));
    ASSERT_TRUE(isGreen(at(plain, 0.25f, 0.4f)));

    // Two holes on the horizon line, a quarter of the view in from each side.
    const std::shared_ptr<const Shader> lensShader = shaders->findShader("lens-distortion");
    ASSERT_NE(lensShader, nullptr);
    Transform& left = GameObject::Create("Left Hole")->transform();
    // x = -2 in a view 8 units wide is u = 0.25, and x = 2 is u = 0.75, the two columns sampled
    // below.
    left.setPosition({-2, 0, 0});
    Transform& right = GameObject::Create("Right Hole")->transform();
    right.setPosition({2, 0, 0});
    addLens(*camera, left, lensShader);
    // Both lenses work on the same camera's picture, so the bend made by one has to survive the
    // other.
    addLens(*camera, right, lensShader);

    const Image bent = frame();
    for (float u : {0.25f, 0.75f}) {
        SCOPED_TRACE(u);
        EXPECT_TRUE(isBlack(at(bent, u, 0.5f))) << "inside the horizon";
        // Just outside the horizon light from the far side comes round:
        // the sky shows the ground and the ground the sky.
        EXPECT_TRUE(isGreen(at(bent, u, 0.6f))) << "above the hole";
        EXPECT_TRUE(isRed(at(bent, u, 0.4f))) << "below the hole";
        // Far from the hole the picture is as it was.
        EXPECT_TRUE(isRed(at(bent, u, 0.9f)));
        EXPECT_TRUE(isGreen(at(bent, u, 0.1f)));
    }
    EXPECT_TRUE(isRed(at(bent, 0.5f, 0.6f))) << "between the holes";
}

TEST_F(LensRenderTest, BeyondItsEdgeTheLensLeavesThePictureExactlyAsItWas) {
    const Image plain = frame();
    // A hole above the horizon line; its lens reaches down over the line
    // below it, while the line further out must stay where it is.
    Transform& hole = GameObject::Create("Hole")->transform();
    // y = 1.5 in a view from -3 to 3 is v = 4.5 / 6 = 0.75, the centre the distances below are
    // measured from.
    hole.setPosition({0, 1.5f, 0});
    Lens& lens = addLens(*camera, hole, shaders->findShader("lens-distortion"), 1.5f);
    const Image bent = frame();

    const float centreU = 0.5f;
    const float centreV = 0.75f;
    // How far the lens reaches, as a fraction of the view's width. The absolute value is used
    // because a radius may be negative, as in the collapse test.
    const float edge = std::abs(lens.radius) / Lens::DISTANCE * Lens::EDGE;
    const float pixel = 1.0f / WIDTH;
    int outside = 0;
    int changedInside = 0;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            // The half puts the sample in the middle of the pixel, and v is turned over because
            // rows count from the top.
            const float u = (static_cast<float>(x) + 0.5f) / WIDTH;
            const float v = 1.0f - (static_cast<float>(y) + 0.5f) / HEIGHT;
            // The vertical part is scaled by the lens's ratio, so that distances in both
            // directions are measured as the lens measures them.
            const float r = std::hypot(u - centreU, (v - centreV) * lens.ratio);
            const Color before = plain.getPixel(x, y);
            const Color after = bent.getPixel(x, y);
            // Exact equality on purpose: even a slight blur from drawing the picture again would
            // count as a change.
            const bool same = before.r == after.r && before.g == after.g && before.b == after.b;
            // Two pixels of margin keep those on the rim, which may fall on either side, out of
            // the strict check.
            if (r > edge + 2.0f * pixel) {
                ++outside;
                // Stops at the first pixel that differs, where a softer check could report
                // thousands.
                ASSERT_TRUE(same) << "pixel " << x << ", " << y << " is " << r / edge << " edges from the hole";
            } else if (!same) {
                ++changedInside;
            }
        }
    }
    // Guards against an empty pass: if the edge covered most of the view, the loop would have
    // compared next to nothing.
    EXPECT_GT(outside, WIDTH * HEIGHT / 2);
    EXPECT_GT(changedInside, 0) << "the line under the hole bends";
    EXPECT_TRUE(isBlack(at(bent, centreU, centreV)));
}

TEST_F(LensRenderTest, TheCollapseThroughZeroToANegativeRadiusDrawsAWideHorizon) {
    Transform& hole = GameObject::Create("Hole")->transform();
    Lens& lens = addLens(*camera, hole, shaders->findShader("lens-distortion"));
    for (float radius : {0.0f, -5.0f}) {
        SCOPED_TRACE(radius);
        // The same lens is kept and its field changed, so the new radius has to reach the shader
        // on the next frame.
        lens.radius = radius;
        const Image image = frame();
        if (radius == 0.0f) {
            // No reach: nothing bends and nothing is swallowed.
            EXPECT_TRUE(isRed(at(image, 0.5f, 0.52f)));
            // Two samples 0.12 units either side of the colour line, right at the hole's centre,
            // where even a small bend would show.
            EXPECT_TRUE(isGreen(at(image, 0.5f, 0.48f)));
        } else {
            // Five times the size of a radius-1 hole, bending light from
            // far below round to the top of the view.
            EXPECT_TRUE(isBlack(at(image, 0.5f, 0.5f)));
            // 0.16 of the view's width, or 1.28 units, from the centre of the hole.
            EXPECT_TRUE(isBlack(at(image, 0.66f, 0.5f)));
            EXPECT_TRUE(isGreen(at(image, 0.5f, 0.98f)));
        }
        // Holds for both radii: the upper left corner lies out of reach even of the wide hole.
        EXPECT_TRUE(isRed(at(image, 0.05f, 0.9f)));
    }
}

}  // namespace
}  // namespace gr
