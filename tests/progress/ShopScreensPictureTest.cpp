// The rockets shop (its strip and its vehicle display) and the level select
// (after a 3-star win on level 1, and with thirty levels) drawn offscreen at
// the two phone shapes the game is made for, 16:9 and 20:9. The pictures are
// left in the build folder (rockets-shop-1920x1080.png, ...) for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "level/Level.h"
#include "platform/graphics/GlRenderDevice.h"
#include "platform/graphics/Image.h"
#include "progress/LevelSelectManager.h"
#include "progress/RocketsShop.h"
#include "progress/ShopScreensFixture.h"

namespace gr {
namespace {

namespace fs = std::filesystem;

bool gold(Color c) { return c.r > 0.85f && c.g > 0.6f && c.b < 0.45f; }
bool green(Color c) { return c.g > c.r + 0.2f && c.g > c.b + 0.2f; }

// How many pixels of the box (centre, half size, from the top-left) pass.
int count(const Image& shot, int cx, int cy, int half, bool (*test)(Color)) {
    int n = 0;
    for (int y = cy - half; y <= cy + half; ++y) {
        for (int x = cx - half; x <= cx + half; ++x) n += test(shot.getPixel(x, y)) ? 1 : 0;
    }
    return n;
}

// A hidden window for the screens of one test; it outlives their engine.
class Shots {
public:
    explicit Shots(int width) : width_(width) { window_ = test::openOffscreenWindow(width, 1080, whyNot); }
    bool ok() const { return window_ != nullptr; }
    // Opens `scene` on `screens`, runs `drive`, draws it and saves it as picture-WxH.png.
    Image draw(test::ShopScreens& screens, const std::string& scene, const std::string& picture,
               const std::function<void()>& drive = nullptr) {
        if (gl_ == nullptr) gl_ = &test::addOffscreenGraphics(screens.engine, *window_, *screens.art.shaders);
        screens.open(scene, 150);
        if (drive) drive();
        screens.tick(2);
        gl_->finish();
        Image shot = gl_->readScreen();
        shot.savePng(fs::path(GR_BUILD_DIR) / (picture + "-" + std::to_string(width_) + "x1080.png"));
        return shot;
    }
    std::string whyNot;

private:
    int width_;
    std::unique_ptr<Window> window_;
    GlRenderDevice* gl_ = nullptr;
};

class ShopScreensPictureTest : public ::testing::TestWithParam<int> {};

TEST_P(ShopScreensPictureTest, TheRocketsShopShowsItsStripThenTheVehicleWithItsMounts) {
    const int width = GetParam();
    Shots shots(width);
    if (!shots.ok()) GTEST_SKIP() << shots.whyNot;
    test::ShopScreens screens(width, 1080);
    const Image strip = shots.draw(screens, RocketSelectScene::NAME, "rockets-shop");
    EXPECT_GT(count(strip, width / 2 - 150, 1080 - 114, 20, green), 600) << "the fit button under the strip";
    EXPECT_GT(count(strip, width / 2 - 110, 1080 - 244, 30, gold), 200) << "the coin of the price";

    screens.player().setCoins(800);
    screens.player().setLevelReached(2);
    const Image shown = shots.draw(screens, RocketSelectScene::NAME, "rockets-shop-vehicle", [&] {
        RocketsShop* shop = FindObjectOfType<RocketsShop>();
        shop->NextRocket();
        screens.tick(60);
        shop->OpenVehicleDisplay();
    });
    EXPECT_GT(count(shown, width / 2 - 150, 1080 - 114, 20, green), 600) << "the buy button";
}

TEST_P(ShopScreensPictureTest, TheLevelSelectShowsTheWonLevelsStarsAndTheNextLevelFocused) {
    const int width = GetParam();
    Shots shots(width);
    if (!shots.ok()) GTEST_SKIP() << shots.whyNot;
    test::ShopScreens screens(width, 1080);
    screens.player().TryUpdateLevelStars(*screens.db().levels[0], 3);
    screens.player().setLevelReached(2);
    const Image shot = shots.draw(screens, LevelSelectScene::NAME, "level-select");
    LevelSelectManager* manager = FindObjectOfType<LevelSelectManager>();
    ASSERT_NE(manager, nullptr);
    // Level 1's stars, in gold, along its tile's foot; level 2's focus frame.
    const Rect one = manager->Buttons()[0]->GetComponent<RectTransform>()->frame().screenBounds();
    EXPECT_GT(count(shot, static_cast<int>(one.x + one.width * 0.5f), 1080 - static_cast<int>(one.y), 60, gold), 500);
    const Rect two = manager->Buttons()[1]->GetComponent<RectTransform>()->frame().screenBounds();
    EXPECT_GT(count(shot, static_cast<int>(two.x + two.width * 0.5f), 1080 - static_cast<int>(two.y + two.height) - 6,
                    8, gold),
              20)
        << "the focus frame over level 2";
}

TEST_P(ShopScreensPictureTest, ThirtyLevelsLayOutInPagesThatFitTheScreen) {
    const int width = GetParam();
    Shots shots(width);
    if (!shots.ok()) GTEST_SKIP() << shots.whyNot;
    const fs::path content = test::contentWithLevels(30);
    {
        test::ShopScreens screens(width, 1080, content);
        screens.player().setLevelReached(14);
        shots.draw(screens, LevelSelectScene::NAME, "level-select-30");
        LevelSelectManager* manager = FindObjectOfType<LevelSelectManager>();
        ASSERT_NE(manager, nullptr);
        ASSERT_EQ(manager->Buttons().size(), 30u);
        const int perPage = manager->columns * manager->rows;
        EXPECT_EQ(manager->PageCount(), (30 + perPage - 1) / perPage);
        EXPECT_EQ(manager->CurrentPage(), 13 / perPage) << "the page of the newest level";
        // Every button of the page lies on the screen, clear of the title.
        for (int i = manager->CurrentPage() * perPage; i < std::min(30, (manager->CurrentPage() + 1) * perPage); ++i) {
            const Rect r =
                manager->Buttons()[static_cast<std::size_t>(i)]->GetComponent<RectTransform>()->frame().screenBounds();
            EXPECT_GE(r.x, 0.0f);
            EXPECT_LE(r.x + r.width, static_cast<float>(width));
            EXPECT_GE(r.y, 40.0f);
            EXPECT_LE(r.y + r.height, 1080.0f - 220.0f);
        }
    }
    fs::remove_all(content);
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, ShopScreensPictureTest, ::testing::Values(1920, 2400));

}  // namespace
}  // namespace gr
