// The home screen drawn offscreen by the OpenGL device at the two phone
// shapes the game is made for, 16:9 and 20:9, two thirds of a second in: the
// equipped rover has landed on its planet and drives round it. The pictures are left in the
// build folder (home-1920x1080.png, home-2400x1080.png) for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "level/LevelFixture.h"
#include "level/RecordFieldCodec.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/graphics/GlRenderDevice.h"
#include "platform/graphics/GraphicsError.h"
#include "platform/graphics/GraphicsSystem.h"
#include "platform/graphics/OffscreenWindow.h"
#include "platform/graphics/ShaderLibrary.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/graphics/Window.h"
#include "platform/input/InputSystem.h"
#include "platform/save/MemorySaveStore.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/UISystem.h"
#include "progress/DataAndReferencesManager.h"
#include "ui/HomeScene.h"
#include "ui/SceneFader.h"
#include "ui/ShippedScreenTest.h"

namespace gr {
namespace {

namespace fs = std::filesystem;

const fs::path CONTENT = fs::path(GR_BUILD_DIR) / "content";

// Colour spots of the reference layout, in pixels from the top-left.
bool bluest(Color c) { return c.b > c.r + 0.3f && c.b > c.g + 0.1f; }
bool greenest(Color c) { return c.g > c.r + 0.25f && c.g > c.b + 0.25f; }
bool purplest(Color c) { return c.b > c.r + 0.2f && c.r > c.g + 0.1f; }

class HomeScreenTest : public test::ShippedScreenTest {};

TEST_P(HomeScreenTest, TheHomeScreenShowsTitleMenuPlanetAndPlayButtonAtEveryPhoneShape) {
    const int width = GetParam();
    const int height = 1080;
    std::string whyNot;
    const std::unique_ptr<Window> window = test::openOffscreenWindow(width, height, whyNot);
    if (!window) GTEST_SKIP() << whyNot;
    const test::BuiltArt art(CONTENT);
    // The vehicle templates, so the equipped rover drives on the planet.
    TemplateRecords::use(DataAndReferencesManager::content.get());
    TemplateLibrary templates;
    for (const std::string& problem : templates.loadDirectory(CONTENT / "templates")) ADD_FAILURE() << problem;
    Image shot;
    {
        Engine engine;
        GlRenderDevice& gl = test::addOffscreenGraphics(engine, *window, *art.shaders);
        InputSystem::current();
        UISystem::current();
        HomeScene::Register(engine, &templates);
        engine.loadScene(HomeScene::NAME, LoadSceneMode::Single);
        engine.processPendingLoads();
        SceneFader::Instance()->fadeTime = 0;  // uncovered at the first frame
        for (int i = 0; i < 40; ++i) engine.tick();
        gl.finish();
        shot = gl.readScreen();
    }
    TemplateRecords::use(nullptr);
    shot.savePng(fs::path(GR_BUILD_DIR) / ("home-" + std::to_string(width) + "x1080.png"));
    ASSERT_EQ(shot.width(), width);
    ASSERT_EQ(shot.height(), height);
    auto at = [&](int x, int y) { return shot.getPixel(x, y); };

    int lit = 0;
    for (int y = 90; y < 200; y += 2) {
        for (int x = 100; x < 1100; x += 2) lit += at(x, y).r > 0.9f && at(x, y).b > 0.9f;
    }
    EXPECT_GT(lit, 3000) << "the title's letters, top left";
    EXPECT_TRUE(bluest(at(400, 360))) << "the level-select button, first of the menu";
    // The planet keeps its place from the right edge; the play button is on its face.
    const int planetX = width - 630;
    EXPECT_TRUE(greenest(at(planetX - 300, 800))) << "the planet";
    const Color play = at(planetX + 10, 712);
    EXPECT_TRUE(play.r > 0.9f && play.g > 0.9f && play.b > 0.9f) << "the white arrow of the play button";
    const Color settings = at(width - 286, 72);
    EXPECT_TRUE(purplest(settings)) << "the settings button, top right: " << settings.r << ", " << settings.g << ", "
                                    << settings.b;
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, HomeScreenTest, ::testing::Values(1920, 2400));

}  // namespace
}  // namespace gr
