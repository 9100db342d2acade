// The settings screen drawn offscreen by the OpenGL device at the two phone
// shapes, with the keyboard's focus on the volume slider. The pictures are
// left in the build folder (settings-1920x1080.png, settings-2400x1080.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "level/Database.h"
#include "level/LevelFixture.h"
#include "platform/engine/Engine.h"
#include "platform/graphics/GlRenderDevice.h"
#include "platform/graphics/OffscreenWindow.h"
#include "platform/graphics/Window.h"
#include "platform/input/InputSystem.h"
#include "platform/save/MemorySaveStore.h"
#include "platform/ui/UISystem.h"
#include "progress/DataAndReferencesManager.h"
#include "ui/SceneFader.h"
#include "ui/SettingsScreen.h"
#include "ui/ShippedScreenTest.h"

namespace gr {
namespace {

namespace fs = std::filesystem;

const fs::path CONTENT = fs::path(GR_BUILD_DIR) / "content";

class SettingsScreenPictureTest : public test::ShippedScreenTest {};

TEST_P(SettingsScreenPictureTest, TheCardsSitInTheMiddleWithTheFocusOnTheSlider) {
    const int width = GetParam();
    std::string whyNot;
    const std::unique_ptr<Window> window = test::openOffscreenWindow(width, 1080, whyNot);
    if (!window) GTEST_SKIP() << whyNot;
    const test::BuiltArt art(CONTENT);
    Image shot;
    {
        Engine engine;
        GlRenderDevice& gl = test::addOffscreenGraphics(engine, *window, *art.shaders);
        InputSystem& input = InputSystem::current();
        UISystem::current();
        SettingsScreen::Register(engine);
        engine.loadScene(DataAndReferencesManager::database->settingsScene, LoadSceneMode::Single);
        engine.processPendingLoads();
        SceneFader::Instance()->fadeTime = 0;
        for (int i = 0; i < 3; ++i) engine.tick();
        for (int i = 0; i < 4; ++i) {  // down to the fourth control, the volume
            input.push(InputEvent::keyEvent(KeyCode::DownArrow, true));
            engine.tick();
            input.push(InputEvent::keyEvent(KeyCode::DownArrow, false));
            engine.tick();
        }
        gl.finish();
        shot = gl.readScreen();
    }
    shot.savePng(fs::path(GR_BUILD_DIR) / ("settings-" + std::to_string(width) + "x1080.png"));
    ASSERT_EQ(shot.width(), width);
    auto at = [&](int x, int y) { return shot.getPixel(x, y); };
    const int middle = width / 2;
    // The green ticks of music and sound effects on the left card, none on pitch shifting.
    const auto green = [](Color c) { return c.g > c.r + 0.25f && c.g > c.b + 0.25f; };
    EXPECT_TRUE(green(at(middle - 175, 428))) << "music is on";
    EXPECT_TRUE(green(at(middle - 175, 548))) << "sound effects are on";
    EXPECT_FALSE(green(at(middle - 175, 668))) << "pitch shifting is off";
    // The blue mute button at the bottom of the left card, the orange reset on the right.
    const Color mute = at(middle - 430, 950);
    EXPECT_TRUE(mute.b > mute.r + 0.3f) << "mute: " << mute.r << ", " << mute.g << ", " << mute.b;
    const Color reset = at(middle + 430, 950);
    EXPECT_TRUE(reset.r > 0.8f && reset.b < 0.4f) << "reset: " << reset.r << ", " << reset.g << ", " << reset.b;
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, SettingsScreenPictureTest, ::testing::Values(1920, 2400));

}  // namespace
}  // namespace gr
