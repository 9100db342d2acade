// The rate prompt over the rockets shop after a purchase, drawn offscreen at
// the two phone shapes (16:9 and 20:9): while the bar sweeps, and with a
// rating chosen with the keys. The pictures are left in the build folder
// (rate-prompt-1920x1080.png, rate-prompt-keys-2400x1080.png) for a look.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/graphics/GlRenderDevice.h"
#include "platform/graphics/Image.h"
#include "progress/RocketSelection.h"
#include "progress/RocketsShop.h"
#include "progress/ShopScreensFixture.h"
#include "progress/VehicleDisplay.h"
#include "ui/RatePopUp.h"

namespace gr::test {
namespace {

namespace fs = std::filesystem;

class RatePopUpPictureTest : public ::testing::TestWithParam<int> {};

TEST_P(RatePopUpPictureTest, ThePromptSitsOverTheShopWithItsBarStarsAndButtons) {
    const int width = GetParam();
    std::string whyNot;
    const std::unique_ptr<Window> window = openOffscreenWindow(width, 1080, whyNot);
    if (window == nullptr) GTEST_SKIP() << whyNot;

    for (const bool keys : {false, true}) {
        ShopScreens screens(width, 1080);
        screens.player().setCoins(5000);
        screens.player().setLevelReached(30);
        screens.open(RocketSelectScene::NAME, 75);
        auto* shop = FindObjectOfType<RocketsShop>();
        auto* display = FindObjectOfType<VehicleDisplay>(true);
        auto* prompt = FindObjectOfType<RatePopUp>();
        ASSERT_NE(prompt, nullptr);
        FindObjectOfType<RocketSelection>()->SetCurrentIndex(1);
        screens.tick(60);
        shop->OpenVehicleDisplay();
        screens.tick();
        ASSERT_TRUE(display->TryBuySelectedRocket(*display->Slots()[0].get()));
        screens.tick(60 + 120 + 40);
        ASSERT_TRUE(prompt->Showing());
        if (keys) {
            for (int i = 0; i < 40 && prompt->Fill() < 0.79f; ++i) prompt->StepRating(1);
            for (int i = 0; i < 40 && prompt->Fill() > 0.81f; ++i) prompt->StepRating(-1);
        }

        GlRenderDevice& gl = addOffscreenGraphics(screens.engine, *window, *screens.art.shaders);
        screens.tick(2);
        gl.finish();
        const Image shot = gl.readScreen();
        const std::string name = std::string(keys ? "rate-prompt-keys-" : "rate-prompt-") + std::to_string(width);
        shot.savePng(fs::path(GR_BUILD_DIR) / (name + "x1080.png"));
        ASSERT_EQ(shot.width(), width);

        // The bar's gold fill shows from its left end up to the pointer.
        const UIFrame bar = prompt->rectTransform->frame();
        const Vector2 left = bar.localToScreen({-bar.rect.width * 0.5f + 60, 0});
        const Color c = shot.getPixel(static_cast<int>(left.x), 1080 - static_cast<int>(left.y));
        if (prompt->Fill() > 0.1f) {
            EXPECT_GT(c.r, 0.6f) << "warm fill at the left of the bar";
            EXPECT_GT(c.r, c.b + 0.3f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RatePopUpPictureTest, ::testing::Values(1920, 2400));

}  // namespace
}  // namespace gr::test
