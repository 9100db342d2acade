// Draws tiny scenes through the OpenGL device (offscreen, no display) and
// checks the colours of a few pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "GraphicsTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/GlRenderDevice.h"
#include "platform/graphics/Glow.h"
#include "platform/graphics/GraphicsSystem.h"
#include "platform/graphics/LineRenderer.h"
#include "platform/graphics/PostEffect.h"
#include "platform/graphics/ScreenOverlay.h"
#include "platform/graphics/ShaderLibrary.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/graphics/Window.h"

namespace gr {
namespace {

using test::flatSprite;
using test::showSprite;

constexpr int WIDTH = 64;
constexpr int HEIGHT = 48;

// Sets up a hidden window, the built shaders, an engine drawing through OpenGL and one camera
// looking at the origin. A test adds its objects, calls frame() to run one tick and read the
// picture back, then samples it with at() or getPixel().
class GlRenderTest : public ::testing::Test {
protected:
    GlRenderTest() {
        // The final 0 leaves a driver already chosen in the environment alone. It has to be set
        // before the window is created, when SDL picks its video driver.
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
        // Taken before the move below gives the device to the graphics system; the pointer is good
        // only while the engine lives.
        device = gl.get();
        engine->addSystem<GraphicsSystem>(std::move(gl));
        GameObject* go = GameObject::Create("Camera");
        go->transform().setPosition({0, 0, -10});
        camera = go->AddComponent<Camera>();
        camera->orthographicSize = 3;  // 8 x 6 units on 64 x 48 pixels: 8 pixels a unit
        camera->backgroundColor = Color::blue();
    }
    ~GlRenderTest() override {
        // The engine goes first, while the window, the shaders and the current library its device
        // and objects may use are still there. Left to the members' own destruction, it would go
        // after the library had been unset.
        engine.reset();
        ShaderLibrary::setCurrent(nullptr);
    }

    // The rendered colour at a world point.
    Color at(const Image& frame, Vector2 world) const {
        // Screen points count y up from the bottom, image rows count down from the top, hence the
        // flip. World (-2, 0) is screen (16, 24), which is row 48 - 1 - 24 = 23. The point must
        // lie inside the main camera's view, or the pixel falls outside the image.
        const Vector3 p = camera->WorldToScreenPoint(world);
        return frame.getPixel(static_cast<int>(p.x), frame.height() - 1 - static_cast<int>(p.y));
    }
    Image frame() {
        engine->tick();
        return device->readScreen();
    }

    // Members are destroyed in reverse order, so the window, which the device refers to, outlasts
    // the shaders and the engine.
    std::unique_ptr<Window> window;
    std::unique_ptr<ShaderLibrary> shaders;
    std::unique_ptr<Engine> engine;
    GlRenderDevice* device = nullptr;
    Camera* camera = nullptr;
};

// The tolerance of 0.02 is about 5 steps of 255, enough for rounding in blending; alpha is not
// compared.
void expectColor(Color actual, Color expected, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, 0.02f) << what;
    EXPECT_NEAR(actual.g, expected.g, 0.02f) << what;
    EXPECT_NEAR(actual.b, expected.b, 0.02f) << what;
}

TEST_F(GlRenderTest, DrawsSpritesInOrderTintedOverTheBackground) {
    const auto red = flatSprite("red", Color::red());
    const auto white = flatSprite("white", Color::white(), 2);
    const auto black = flatSprite("black", Color::black());
    showSprite(*red, {-2, 0, 0});
    showSprite(*white, {2, 0, 0}).color = Color{0, 1, 0, 1};   // tinted green
    showSprite(*black, {2, 0, 0}).sortingOrder = 1;            // over the middle of the green one
    showSprite(*red, {0, 2, 0}).color = Color{1, 1, 1, 0.5f};  // half see-through over blue

    const Image image = frame();
    ASSERT_EQ(image.width(), WIDTH);
    ASSERT_EQ(image.height(), HEIGHT);
    expectColor(at(image, {-2, 0}), Color::red(), "red sprite");
    // The green square spans 1 to 3 across and the black one on it 1.5 to 2.5, so x 2.7 and y 0.7
    // hit green alone.
    expectColor(at(image, {2.7f, 0.7f}), Color::green(), "tinted sprite");
    expectColor(at(image, {2, 0}), Color::black(), "sprite on top");
    expectColor(at(image, {0, 2}), Color{0.5f, 0, 0.5f}, "half over blue");
    expectColor(at(image, {-3.5f, -2.5f}), Color::blue(), "background");
}

TEST_F(GlRenderTest, LinesViewportsAndOverlay) {
    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line->positions = {{-3, -2, 0}, {3, -2, 0}};
    line->startWidth = line->endWidth = 0.5f;
    line->setColor(Color::white());
    Image image = frame();
    // The line is 0.5 wide around y = -2, so it covers -2.25 to -1.75, four pixel rows; the next
    // sample, at y = -1, is well clear.
    expectColor(at(image, {0, -2}), Color::white(), "line");
    expectColor(at(image, {0, -1}), Color::blue(), "beside the line");

    // A second camera on the right half, stacked on top.
    GameObject* go = GameObject::Create("Right");
    auto* right = go->AddComponent<Camera>();
    right->rect = {0.5f, 0, 0.5f, 1};
    right->backgroundColor = Color::red();
    right->depth = 1;
    // An empty mask draws no renderer, so this half shows just the red background.
    right->cullingMask = 0;
    image = frame();
    expectColor(image.getPixel(10, 24), Color::blue(), "left half");
    expectColor(image.getPixel(50, 24), Color::red(), "right half");

    GameObject::Create("Fade")->AddComponent<ScreenOverlay>()->color = Color{0, 0, 0, 0.5f};
    image = frame();
    // Half-transparent black over red leaves half the red.
    expectColor(image.getPixel(50, 24), Color{0.5f, 0, 0}, "half faded");
}

TEST_F(GlRenderTest, EffectsOfACameraOnPartOfTheScreenLandInItsViewport) {
    const auto red = flatSprite("red", Color::red(), 0.5f);
    GameObject* go = GameObject::Create("Right");
    // Same place as the main camera, so both see the sprite, each in its own half of the screen.
    go->transform().setPosition({0, 0, -10});
    auto* right = go->AddComponent<Camera>();
    right->rect = {0.5f, 0, 0.5f, 1};
    right->orthographicSize = 3;
    right->backgroundColor = Color::green();
    right->depth = 1;
    go->AddComponent<ImageEffect>();  // no material: copies the picture through
    showSprite(*red, {0, 0, 0});

    const Image image = frame();
    expectColor(image.getPixel(4, 24), Color::blue(), "left, the main camera");
    expectColor(image.getPixel(60, 4), Color::green(), "right, the effect camera's background");
    // Uses the right camera's own conversion, since at() goes through the main one. The viewport
    // starts at column 32 and is 32 wide, so the origin lands at column 48.
    const Vector3 centre = right->WorldToScreenPoint({0, 0, 0});
    expectColor(image.getPixel(static_cast<int>(centre.x), HEIGHT - 1 - static_cast<int>(centre.y)), Color::red(),
                "its sprite, at its place in the viewport");
}

TEST_F(GlRenderTest, GlowSpreadsLightAroundEmissiveSprites) {
    camera->backgroundColor = Color::black();
    const auto dot = flatSprite("dot", Color::white(), 0.5f);
    SpriteRenderer& r = showSprite(*dot, {0, 0, 0});
    // Grey leaves room for the glow to brighten the sprite, which is checked further down.
    r.color = Color::grey();
    // No blue in the emission, so blue in the halo would mean its colour came from somewhere else.
    r.material().SetColor(Material::EMISSION_COLOR, Color{2, 2, 0, 1});
    auto* glow = camera->gameObject().AddComponent<Glow>();
    glow->quality = GlowQuality::High;
    glow->radius = 0.2f;
    const Vector2 beside{0.6f, 0};  // a third of a unit off the sprite's edge

    glow->setEnabled(false);
    // Taken with the glow off, to show that the emission alone lights nothing beyond the sprite's
    // edge.
    const Image plain = frame();
    expectColor(at(plain, beside), Color::black(), "no glow: background");
    expectColor(at(plain, {0, 0}), Color::grey(), "no glow: the sprite");

    glow->setEnabled(true);
    const Image glowing = frame();
    const Color halo = at(glowing, beside);
    EXPECT_GT(halo.r, 0.1f);
    EXPECT_GT(halo.g, 0.1f);
    EXPECT_LT(halo.b, 0.02f) << "the halo has the emission's colour";
    EXPECT_GT(at(glowing, {0, 0}).r, 0.6f) << "the sprite brightens";
    expectColor(at(glowing, {-3.5f, -2.5f}), Color::black(), "far corner");

    // Only the layers of the mask give off glow.
    glow->layerMask = 0;
    const Image masked = frame();
    expectColor(at(masked, beside), Color::black(), "masked out");
}

// The largest difference of one channel between two frames, in 1/255 steps.
int largestDifference(const Image& a, const Image& b) {
    // 256 is more than two bytes can differ by, so frames of different sizes fail any limit a
    // caller sets.
    if (a.bytes().size() != b.bytes().size()) return 256;
    int most = 0;
    // The bytes widen to int before the subtraction, so a negative difference doesn't wrap around.
    for (std::size_t i = 0; i < a.bytes().size(); ++i) most = std::max(most, std::abs(a.bytes()[i] - b.bytes()[i]));
    return most;
}

// Compares frames of one scene under changing conditions: glow off, glow on, one dot dark, an
// extra effect added, and no light at all. The order matters, as later steps reuse inPlace and so
// need the scene put back as it was when that frame was taken.
TEST_F(GlRenderTest, TheGlowLooksTheSameWhereverThePictureGoesAndOnlyWhatShowsGlows) {
#if defined(__SANITIZE_ADDRESS__)
    // Under the address sanitizer the leak checker's tracer crashes at the exit
    // of this test's process (inside the software GL driver's threads), after
    // the test itself has passed; the normal build runs it.
    GTEST_SKIP() << "the leak checker crashes at exit on the GL driver's threads";
#endif
    camera->backgroundColor = Color::black();
    const auto dot = flatSprite("dot", Color::white(), 0.5f);
    const auto cover = flatSprite("cover", Color::green(), 1.0f);
    const Color yellow{2, 2, 0, 1};
    showSprite(*dot, {-2.5f, 1.5f, 0}).material().SetColor(Material::EMISSION_COLOR, yellow);
    showSprite(*dot, {2.5f, -1.5f, 0}).material().SetColor(Material::EMISSION_COLOR, yellow);
    // A glowing dot under a plain square gives no light at all.
    SpriteRenderer& hidden = showSprite(*dot, {2.5f, 1.5f, 0});
    hidden.material().SetColor(Material::EMISSION_COLOR, yellow);
    // Drawn after the dot, and at one unit wide it hides the half-unit dot completely.
    showSprite(*cover, {2.5f, 1.5f, 0}).sortingOrder = 1;
    auto* glow = camera->gameObject().AddComponent<Glow>();
    glow->radius = 0.1f;

    glow->setEnabled(false);
    const Image plain = frame();
    glow->setEnabled(true);
    const Image inPlace = frame();  // the glow alone works on the screen itself
    EXPECT_GT(at(inPlace, {-2.5f, 0.9f}).r, 0.1f) << "a halo at one corner";
    // The halo is worked out around the light only: with the far dot dark,
    // the near one's halo is the same to its last pixel.
    SpriteRenderer* far = nullptr;
    for (Renderer* r : Renderer::all()) {
        // The far dot, at y = -1.5, is the only sprite below -1; the others sit at 1.5.
        if (r->transform().position().y < -1) far = dynamic_cast<SpriteRenderer*>(r);
    }
    ASSERT_NE(far, nullptr);
    far->material().SetColor(Material::EMISSION_COLOR, Color::black());
    const Image alone = frame();
    int most = 0;
    // Image rows start at the top, so the first halves of y and x are the quarter that holds the
    // dot at (-2.5, 1.5).
    for (int y = 0; y < HEIGHT / 2; ++y) {
        for (int x = 0; x < WIDTH / 2; ++x) {
            // Steps through the red, green and blue members in turn; alpha is left out.
            for (float Color::*c : {&Color::r, &Color::g, &Color::b}) {
                const float d = std::abs(alone.getPixel(x, y).*c - inPlace.getPixel(x, y).*c);
                most = std::max(most, static_cast<int>(std::lround(d * 255)));
            }
        }
    }
    EXPECT_LE(most, 1) << "the top-left quarter, around the near dot";
    // Lit again for the comparison with inPlace after the effect is added. The checks just below
    // read frames already stored, so they don't depend on it.
    far->material().SetColor(Material::EMISSION_COLOR, yellow);
    EXPECT_GT(at(inPlace, {2.5f, -0.9f}).r, 0.1f) << "and at the other";
    // The square's left edge is at x = 2, so this point is a quarter unit outside it, near enough
    // for a halo from the hidden dot to show.
    expectColor(at(inPlace, {1.75f, 1.5f}), at(plain, {1.75f, 1.5f}), "beside the square: the hidden dot gives none");
    expectColor(at(inPlace, {2.5f, 1.5f}), Color::green(), "the square");

    // Followed by an effect that needs a picture of its own, the glow works
    // on that picture instead: the frame is the same.
    camera->gameObject().AddComponent<ImageEffect>();
    EXPECT_LE(largestDifference(frame(), inPlace), 1);

    // When nothing gives off light the frame is the one without the glow.
    for (Renderer* r : Renderer::all()) {
        if (auto* sprite = dynamic_cast<SpriteRenderer*>(r)) {
            sprite->material().SetColor(Material::EMISSION_COLOR, Color::black());
        }
    }
    // The image effect stays on for both of the last frames, so the glow is their one difference.
    glow->setEnabled(false);
    const Image dark = frame();
    glow->setEnabled(true);
    // No rounding step is allowed here: with no light, the glow must leave the picture's bytes
    // untouched.
    EXPECT_EQ(largestDifference(frame(), dark), 0);
}

TEST_F(GlRenderTest, AGlowingCameraOnPartOfTheScreenKeepsItsHaloInItsViewport) {
    const auto dot = flatSprite("dot", Color::white(), 0.5f);
    GameObject* go = GameObject::Create("Right");
    // Far to the side, so the main camera, which sees x from -4 to 4, doesn't draw the dot itself.
    go->transform().setPosition({100, 0, -10});
    auto* right = go->AddComponent<Camera>();
    right->rect = {0.5f, 0, 0.5f, 1};
    right->orthographicSize = 3;
    right->backgroundColor = Color::black();
    right->depth = 1;
    auto* glow = go->AddComponent<Glow>();
    glow->radius = 0.15f;
    // On the left edge of the right camera's view, halfway up.
    const float halfWidth = 3 * right->aspect();
    // The right view is 32 x 48 pixels, so halfWidth is 2 and the view starts at x = 98. The dot
    // spans 98 to 98.5, pixel columns 32 to 35, right against the border with the main camera.
    showSprite(*dot, {100 - halfWidth + 0.25f, 0, 0}).material().SetColor(Material::EMISSION_COLOR, Color{0, 2, 2, 1});

    const Image image = frame();
    const int edge = WIDTH / 2;
    EXPECT_GT(image.getPixel(edge + 5, HEIGHT / 2).g, 0.1f) << "the halo right of the dot";
    EXPECT_GT(image.getPixel(edge + 2, HEIGHT / 2 - 5).g, 0.1f) << "and below it";
    // Column 31 is the main camera's last. Its background is blue, so green from a spilled halo
    // would show up.
    expectColor(image.getPixel(edge - 1, HEIGHT / 2), Color::blue(), "none spills into the main camera's half");
    expectColor(image.getPixel(WIDTH - 2, 2), Color::black(), "the far corner of the viewport");
}

TEST_F(GlRenderTest, ACameraCanDrawIntoATextureThatASpriteShows) {
    GameObject* go = GameObject::Create("Minimap camera");
    // From x = 100 this camera can't see the sprite at the origin that shows its texture, so the
    // texture isn't sampled while it is being drawn.
    go->transform().setPosition({100, 0, -10});
    auto* mini = go->AddComponent<Camera>();
    // Lower than the main camera's depth, so the texture is filled before the main camera draws
    // the sprite showing it.
    mini->depth = -1;
    mini->backgroundColor = Color::yellow();
    mini->targetTexture = std::make_shared<RenderTexture>(16, 16, 16);
    const auto screen = Sprite::create("minimap", mini->targetTexture, 16);
    showSprite(*screen, {0, 0, 0});

    const Image image = frame();
    expectColor(at(image, {0, 0}), Color::yellow(), "the minimap picture");
    expectColor(at(image, {-3, 0}), Color::blue(), "around it");
}

TEST_F(GlRenderTest, PicturesFromFilesAreDecodedWhenFirstDrawnAndFreedOnceUploaded) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // files; leftovers under the same name are removed first.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("gr-gl-lazy-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The stream is a temporary, closed at the end of this statement, so the JSON is complete on
    // disk before the registry loads it.
    std::ofstream(dir / "sprites.json") << R"({"version": 1, "sprites": {
        "halves": {"size": [16, 16], "pixelsPerUnit": 4},
        "checker": {"size": [16, 16], "pixelsPerUnit": 16},
        "unseen": {"size": [4, 4]}}})";
    Image halves(16, 16, Color::red());
    Image checker(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            if (x >= 8) halves.setPixel(x, y, Color::green());
            // Colours alternate texel by texel, so any 2 x 2 block holds two red and two blue and
            // averages to (0.5, 0, 0.5).
            checker.setPixel(x, y, (x + y) % 2 == 0 ? Color::red() : Color::blue());
        }
    }
    halves.savePng(dir / "halves.png");
    checker.savePng(dir / "checker.png");
    Image(4, 4, Color::white()).savePng(dir / "unseen.png");
    const auto registry = SpriteRegistry::load(dir);
    // Runs before the check that nothing is decoded, so that check covers this call as well as the
    // load.
    registry->checkPictures();
    for (const std::string name : {"halves", "checker", "unseen"}) {
        EXPECT_FALSE(registry->get(name).texture->hasPixels()) << name << ": nothing decoded before a draw";
    }

    // Four units wide (32 screen pixels for 16 texels): each half keeps its colour.
    showSprite(registry->get("halves"), {-2, 0, 0});
    // One unit (8 pixels for 16 texels): drawn from the next smaller level, the checker's average.
    showSprite(registry->get("checker"), {2.5f, 0, 0});
    const auto memory = flatSprite("memory", Color::white(), 0.5f);
    showSprite(*memory, {2.5f, 2, 0});
    const Image image = frame();
    // The sprite spans x from -4 to 0 with its colours meeting at -2, so the two samples fall well
    // inside opposite halves.
    expectColor(at(image, {-3.5f, 0}), Color::red(), "left half");
    expectColor(at(image, {-0.5f, 0}), Color::green(), "right half");
    expectColor(at(image, {2.5f, 0}), Color{0.5f, 0, 0.5f}, "the checker seen small");
    expectColor(at(image, {2.5f, 2}), Color::white(), "a picture made in memory");

    // The colours above show that the file was decoded for the draw, so no pixels now means they
    // were released afterwards.
    EXPECT_FALSE(registry->get("halves").texture->hasPixels()) << "freed once the GPU has them";
    EXPECT_FALSE(registry->get("checker").texture->hasPixels());
    EXPECT_FALSE(registry->get("unseen").texture->hasPixels()) << "never drawn, never decoded";
    // Asserted because the next line dereferences the result.
    ASSERT_NE(memory->texture->pixelsForUpload(), nullptr) << "a picture made in memory stays readable";
    EXPECT_EQ(memory->texture->pixelsForUpload()->getPixel(0, 0), Color::white());
    // Drawn again from the GPU's copy.
    expectColor(at(frame(), {-3.5f, 0}), Color::red(), "left half, next frame");
    // Still without pixels after a second draw, so that draw left no decoded copy behind.
    EXPECT_FALSE(registry->get("halves").texture->hasPixels());
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gr
