// The vehicle shop drawn offscreen by the OpenGL device at the two phone
// shapes, 16:9 and 20:9, showing the buggy on sale to a player at level 4.
// The pictures are left in the build folder (vehicle-shop-1920x1080.png,
// vehicle-shop-2400x1080.png) for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "level/RecordFieldCodec.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/graphics/GlRenderDevice.h"
#include "platform/graphics/OffscreenWindow.h"
#include "platform/graphics/Window.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UISystem.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/VehicleSelect.h"
#include "progress/VehicleSelectSettings.h"
#include "progress/VehicleShopScene.h"
#include "ui/SceneFader.h"
#include "ui/ShippedScreenTest.h"

namespace gr {
namespace {

namespace fs = std::filesystem;

const fs::path CONTENT = fs::path(GR_BUILD_DIR) / "content";

// Green must lead both other channels by more than 0.25, so white and grey, whose channels are
// equal, fail however bright they are.
bool greenest(Color c) { return c.g > c.r + 0.25f && c.g > c.b + 0.25f; }
bool purplish(Color c) { return c.b > c.g + 0.1f && c.r > c.g; }

class VehicleShopPictureTest : public test::ShippedScreenTest {};

TEST_P(VehicleShopPictureTest, TheShopShowsTheVehicleOnItsPlatformWithPriceAndBuyButton) {
    const int width = GetParam();
    const int height = 1080;
    std::string whyNot;
    // Declared outside the engine's block so that the window is still there when the engine and
    // its device are destroyed.
    const std::unique_ptr<Window> window = test::openOffscreenWindow(width, height, whyNot);
    if (!window) GTEST_SKIP() << whyNot;
    const test::BuiltArt art(CONTENT);
    TemplateRecords::use(DataAndReferencesManager::content.get());
    TemplateLibrary templates;
    ASSERT_TRUE(templates.loadDirectory(CONTENT / "templates").empty());
    DataAndReferencesManager::EnsureVehicleWithRockets();
    DataAndReferencesManager::playerData->setLevelReached(4);
    DataAndReferencesManager::AddCoins(2750);
    Image shot;
    // The carousel is given a pointer to these settings below, so they are declared before the
    // engine's block and outlive the scene.
    VehicleSelectSettings calm;
    {
        Engine engine;
        GlRenderDevice& gl = test::addOffscreenGraphics(engine, *window, *art.shaders);
        InputSystem::current();
        UISystem::current();
        VehicleShopScene::Register(engine, templates);
        engine.loadScene(VehicleShopScene::NAME, LoadSceneMode::Single);
        // The scene has to be loaded before its fader can be reached, and the fade time is cleared
        // before the first tick so that no fade darkens the picture.
        engine.processPendingLoads();
        SceneFader::Instance()->fadeTime = 0;
        engine.tick();
        // Drawing offscreen is slow, so the buggy drops in right by the centre
        // instead of driving in from the edge.
        auto* carousel = engine.findObjectOfType<VehicleSelect>();
        // The scene's own drop speed is copied before the settings pointer is replaced; only the
        // sideways push is set to zero.
        calm.initialSpeed = carousel->settings->initialSpeed;
        calm.initialRigidbodySpeed = Vector2{};
        carousel->settings = &calm;
        carousel->vehicleInitialPosition = carousel->targetPosition + Vector3{0.2f, 0, 0};
        // Settings and start position must be in place before this call, which steps the index
        // from the rover (0) to the buggy (1) and brings it on.
        carousel->PreviousVehicle();  // the right arrow: the buggy
        for (int i = 0; i < 45; ++i) engine.tick();
        gl.finish();
        shot = gl.readScreen();
    }
    TemplateRecords::use(nullptr);
    // Saved ahead of the pixel checks, so a failing run still leaves its picture to look at.
    shot.savePng(fs::path(GR_BUILD_DIR) / ("vehicle-shop-" + std::to_string(width) + "x1080.png"));
    ASSERT_EQ(shot.width(), width);
    auto at = [&](int x, int y) { return shot.getPixel(x, y); };

    const int centre = width / 2;
    // Pixel rows count down from the top: height - 120 is row 960, near the bottom edge.
    EXPECT_TRUE(greenest(at(centre - 120, height - 120))) << "the Buy button, bottom centre";
    EXPECT_TRUE(purplish(at(centre + 250, 700))) << "the platform under the vehicle";
    // Every second pixel is sampled, 35 rows of 200, so 300 hits is a little over 4% of 7000
    // samples.
    int lit = 0;
    for (int y = 60; y < 130; y += 2) {
        for (int x = centre - 200; x < centre + 200; x += 2) lit += at(x, y).r > 0.9f && at(x, y).b > 0.9f;
    }
    EXPECT_GT(lit, 300) << "the vehicle's name, top centre";
    // Every fourth pixel here: 40 rows of 75 make 3000 samples, of which more than 40 must be red.
    int vehicle = 0;
    for (int y = 480; y < 640; y += 4) {
        for (int x = centre - 150; x < centre + 150; x += 4) vehicle += at(x, y).r > 0.6f && at(x, y).g < 0.4f;
    }
    EXPECT_GT(vehicle, 40) << "the red buggy parked on the platform";
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, VehicleShopPictureTest, ::testing::Values(1920, 2400));

}  // namespace
}  // namespace gr
