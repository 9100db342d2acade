/*
 * Draws the widget test scene through the real OpenGL device into an offscreen window and checks
 * the picture by sampling pixels. The engine is ticked once to settle the scene, then two fingers
 * press a button and open the dropdown, and more ticks run before the screen is read back. The
 * image outlives the engine and device, so it is saved and sampled after both are gone.
 * Coordinates are written for a 1920 × 1080 layout measured from the top-left and converted where
 * they are used.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/UiTestScene.h"
#include "platform/engine/Engine.h"
#include "platform/graphics/GlRenderDevice.h"
#include "platform/graphics/GraphicsError.h"
#include "platform/graphics/GraphicsSystem.h"
#include "platform/graphics/OffscreenWindow.h"
#include "platform/graphics/Screen.h"
#include "platform/graphics/ShaderLibrary.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/graphics/Window.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/UISystem.h"

namespace gr {
namespace {

const std::filesystem::path CONTENT = std::filesystem::path(GR_BUILD_DIR) / "content";

// The widget screen drawn offscreen by the OpenGL device and read back. The
// picture is left in the build folder (ui-widgets.png) for a look.
TEST(WidgetScreenTest, EveryWidgetKindDrawsOverTheWorld) {
    std::string whyNot;
    const std::unique_ptr<Window> window = test::openOffscreenWindow(1280, 720, whyNot);
    // A machine that cannot open an offscreen window skips the test with the reason, so it does
    // not count as a failure.
    if (!window) GTEST_SKIP() << whyNot;
    const test::BuiltArt art(CONTENT);
    Image shot;
    {
        Engine engine;
        GlRenderDevice& gl = test::addOffscreenGraphics(engine, *window, *art.shaders);
        InputSystem& input = InputSystem::current();
        UISystem::current();
        UiTestScene::build();
        engine.tick();

        // Hold the SHOP button down for the picture, and open the drop-down list.
        const float k = Screen::height() / 1080.0f;
        // Touches are measured from the bottom, hence 1080 - y, and are scaled by k. At a height
        // of 720, k is 2/3, so (330, 635) becomes (220, 423.3).
        input.push(InputEvent::touch(InputEvent::Kind::TouchDown, 0, Vector2{330, 1080 - 445} * k));
        // A second finger opens the list, so that finger 0 can go on holding the SHOP button.
        input.push(InputEvent::touch(InputEvent::Kind::TouchDown, 1, Vector2{850, 1080 - 696} * k));
        engine.tick();
        input.push(InputEvent::touch(InputEvent::Kind::TouchUp, 1, Vector2{850, 1080 - 696} * k));
        // Finger 0 is never lifted, so the button must still be pressed after all these frames.
        for (int i = 0; i < 30; ++i) engine.tick();
        auto* dropdown = FindObjectOfType<Dropdown>();
        ASSERT_NE(dropdown, nullptr);
        EXPECT_TRUE(dropdown->IsExpanded());
        // Stays false when no button has the expected name, so a renamed or missing button fails
        // the check too.
        bool shopPressed = false;
        for (Button* b : FindObjectsOfType<Button>()) {
            if (b->name() == "Shop Button")
                shopPressed = b->currentSelectionState() == Selectable::SelectionState::Pressed;
        }
        EXPECT_TRUE(shopPressed);
        gl.finish();
        shot = gl.readScreen();
    }
    // Saved before the checks below, so the picture is there to look at when one of them fails.
    shot.savePng(std::filesystem::path(GR_BUILD_DIR) / "ui-widgets.png");
    ASSERT_EQ(shot.width(), 1280);
    ASSERT_EQ(shot.height(), 720);

    // Spots of the reference layout (1920 × 1080, from the top-left), on the 1280 × 720 picture.
    auto at = [&](float x, float y) { return shot.getPixel(static_cast<int>(x * 2 / 3), static_cast<int>(y * 2 / 3)); };
    // Layout point (380, 760) is read at pixel (253, 506), as the conversion drops the fraction.
    const Color empty = at(380, 760);
    EXPECT_NEAR(empty.b, 0.12f, 0.02f) << "the camera's background shows where there is no widget";
    const Color play = at(330, 305);
    EXPECT_GT(play.g, play.r + 0.2f) << "the green PLAY button";
    const Color chosen = at(850, 900);
    EXPECT_GT(chosen.b, chosen.r + 0.2f) << "the chosen option of the open list is marked";
    const Color planet = at(1180, 950);
    EXPECT_GT(planet.g, planet.b) << "the world object under the interface";
    // Counts bright samples on a grid of 40 rows by 360 columns, 14400 in all, so a little under 6
    // percent must be lit. A step of 2 layout units is 4/3 of a pixel, so no pixel is counted
    // twice.
    int lit = 0;
    for (int y = 80; y < 160; y += 2) {
        for (int x = 600; x < 1320; x += 2) lit += at(static_cast<float>(x), static_cast<float>(y)).r > 0.9f;
    }
    EXPECT_GT(lit, 800) << "the title's letters";
}

}  // namespace
}  // namespace gr
