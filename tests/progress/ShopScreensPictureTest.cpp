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
#include "ui/PopUp.h"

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

// A hidden window for the pictures of one test; it outlives their engines.
class Shots {
public:
    using Step = std::function<void(test::ShopScreens&)>;

    explicit Shots(int width, std::filesystem::path content = test::BUILT_CONTENT)
        : width_(width), content_(std::move(content)) {
        window_ = test::openOffscreenWindow(width, 1080, whyNot);
    }
    bool ok() const { return window_ != nullptr; }

    // Sets the player up, opens `scene` and runs `drive` (all without
    // drawing, which is slow), then draws two frames, saves the picture as
    // picture-WxH.png and runs `check` on the picture while the screen lives.
    void draw(const std::string& scene, const std::string& picture, const Step& setUp, const Step& drive,
              const std::function<void(test::ShopScreens&, const Image&)>& check) {
        test::ShopScreens screens(width_, 1080, content_);
        if (setUp) setUp(screens);
        // The strip deals its cards for a second; the level select is ready at once.
        screens.open(scene, scene == RocketSelectScene::NAME ? 75 : 3);
        if (drive) drive(screens);
        GlRenderDevice& gl = test::addOffscreenGraphics(screens.engine, *window_, *screens.art.shaders);
        screens.tick(2);
        gl.finish();
        const Image shot = gl.readScreen();
        shot.savePng(fs::path(GR_BUILD_DIR) / (picture + "-" + std::to_string(width_) + "x1080.png"));
        ASSERT_EQ(shot.width(), width_);
        if (check) check(screens, shot);
    }
    std::string whyNot;

private:
    int width_;
    std::filesystem::path content_;
    std::unique_ptr<Window> window_;
};

Rect screenRect(const LevelButton& button) { return button.GetComponent<RectTransform>()->frame().screenBounds(); }

class ShopScreensPictureTest : public ::testing::TestWithParam<int> {};

TEST_P(ShopScreensPictureTest, TheRocketsShopShowsItsStripThenTheVehicleWithItsMounts) {
    const int width = GetParam();
    Shots shots(width);
    if (!shots.ok()) GTEST_SKIP() << shots.whyNot;
    shots.draw(RocketSelectScene::NAME, "rockets-shop", nullptr, nullptr, [&](test::ShopScreens&, const Image& shot) {
        EXPECT_GT(count(shot, width / 2 - 150, 1080 - 114, 20, green), 600) << "the fit button under the strip";
        EXPECT_GT(count(shot, width / 2 - 110, 1080 - 244, 30, gold), 200) << "the coin of the price";
    });
    const auto booster = [](test::ShopScreens& screens) {
        screens.player().setCoins(800);
        screens.player().setLevelReached(2);
    };
    shots.draw(
        RocketSelectScene::NAME, "rockets-shop-vehicle", booster,
        [](test::ShopScreens& screens) {
            RocketsShop* shop = FindObjectOfType<RocketsShop>();
            shop->NextRocket();
            screens.tick(60);
            shop->OpenVehicleDisplay();
        },
        [&](test::ShopScreens&, const Image& shot) {
            EXPECT_GT(count(shot, width / 2 - 150, 1080 - 114, 20, green), 600) << "the buy button";
        });
    shots.draw(
        RocketSelectScene::NAME, "rockets-shop-description", booster,
        [](test::ShopScreens& screens) {
            RocketsShop* shop = FindObjectOfType<RocketsShop>();
            RocketsShop::InvokeOnRocketClicked(*shop->selectedRocket);
            screens.tick(30);
        },
        [](test::ShopScreens&, const Image&) {
            EXPECT_TRUE(FindObjectOfType<RocketsShop>()->descriptionPopUp->panel->activeInHierarchy());
        });
}

TEST_P(ShopScreensPictureTest, TheLevelSelectShowsTheWonLevelsStarsAndTheNextLevelFocused) {
    const int width = GetParam();
    Shots shots(width);
    if (!shots.ok()) GTEST_SKIP() << shots.whyNot;
    const auto wonLevelOne = [](test::ShopScreens& screens) {
        screens.player().TryUpdateLevelStars(*screens.db().levels[0], 3);
        screens.player().setLevelReached(2);
    };
    shots.draw(LevelSelectScene::NAME, "level-select", wonLevelOne, nullptr, [](test::ShopScreens&, const Image& shot) {
        LevelSelectManager* manager = FindObjectOfType<LevelSelectManager>();
        ASSERT_NE(manager, nullptr);
        // Level 1's stars, in gold, along its tile's foot; level 2's focus frame.
        const Rect one = screenRect(*manager->Buttons()[0].get());
        EXPECT_GT(count(shot, static_cast<int>(one.x + one.width * 0.5f), 1080 - static_cast<int>(one.y), 60, gold),
                  500);
        const Rect two = screenRect(*manager->Buttons()[1].get());
        EXPECT_GT(count(shot, static_cast<int>(two.x + two.width * 0.5f),
                        1080 - static_cast<int>(two.y + two.height) - 6, 8, gold),
                  20)
            << "the focus frame over level 2";
    });
}

TEST_P(ShopScreensPictureTest, ThirtyLevelsLayOutInPagesThatFitTheScreen) {
    const int width = GetParam();
    const fs::path content = test::contentWithLevels(30);
    {
        Shots shots(width, content);
        if (!shots.ok()) {
            fs::remove_all(content);
            GTEST_SKIP() << shots.whyNot;
        }
        shots.draw(
            LevelSelectScene::NAME, "level-select-30",
            [](test::ShopScreens& screens) { screens.player().setLevelReached(14); }, nullptr,
            [&](test::ShopScreens&, const Image&) {
                LevelSelectManager* manager = FindObjectOfType<LevelSelectManager>();
                ASSERT_NE(manager, nullptr);
                ASSERT_EQ(manager->Buttons().size(), 30u);
                const int perPage = manager->columns * manager->rows;
                EXPECT_EQ(manager->PageCount(), (30 + perPage - 1) / perPage);
                EXPECT_EQ(manager->CurrentPage(), 13 / perPage) << "the page of the newest level";
                // Every button of the page lies on the screen, clear of the title.
                const int first = manager->CurrentPage() * perPage;
                for (int i = first; i < std::min(30, first + perPage); ++i) {
                    const Rect r = screenRect(*manager->Buttons()[static_cast<std::size_t>(i)].get());
                    EXPECT_GE(r.x, 0.0f);
                    EXPECT_LE(r.x + r.width, static_cast<float>(width));
                    EXPECT_GE(r.y, 40.0f);
                    EXPECT_LE(r.y + r.height, 1080.0f - 220.0f);
                }
            });
    }
    fs::remove_all(content);
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, ShopScreensPictureTest, ::testing::Values(1920, 2400));

}  // namespace
}  // namespace gr
