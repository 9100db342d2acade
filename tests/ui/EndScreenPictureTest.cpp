// The end-of-level screen drawn offscreen by the OpenGL device at the two
// phone shapes, after a win (two stars, the double-bonus offer) and after a
// loss (no star, the revive offer). The pictures are left in the build
// folder (end-screen-win-1920x1080.png and so on) for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

#include "content/ContentLoader.h"
#include "level/LevelFixture.h"
#include "level/LevelManager.h"
#include "level/UISettings.h"
#include "platform/ads/Advertising.h"
#include "platform/ads/SimulatedAdvertising.h"
#include "platform/engine/Engine.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/OffscreenWindow.h"
#include "platform/graphics/ShaderLibrary.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/input/InputSystem.h"
#include "platform/save/MemorySaveStore.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/UISystem.h"
#include "progress/DataAndReferencesManager.h"
#include "ui/GameUI.h"
#include "ui/HudFixture.h"

namespace gr {
namespace {

namespace fs = std::filesystem;

// Both the records that SetUp loads and the art that the test opens come from this one directory
// of the build.
const fs::path CONTENT = fs::path(GR_BUILD_DIR) / "content";

// The two colour tests can't both hold for one pixel: golden needs red at least 0.25 above blue
// (over 0.8 against under 0.55), while grey lets red and blue differ by less than 0.12. A star's
// colour is therefore checked once with each.
bool golden(Color c) { return c.r > 0.8f && c.g > 0.65f && c.b < 0.55f; }
bool grey(Color c) { return std::abs(c.r - c.g) < 0.06f && std::abs(c.g - c.b) < 0.06f && c.r > 0.3f; }

// The parameter is the window's width and whether the level was won. Content, player data,
// advertising and the level's counters are global, so SetUp resets and fills them and TearDown
// puts them back for the next run.
class EndScreenPictureTest : public ::testing::TestWithParam<std::tuple<int, bool>> {
protected:
    void SetUp() override {
        test::resetLevelState();
        test::resetRunCounters();
        ContentLoadResult loaded = loadContentDirectory(CONTENT);
        ASSERT_TRUE(loaded.problems.empty()) << loaded.problems.text();
        // The content is moved out of the load result, so its problems have to be checked before
        // this line.
        DataAndReferencesManager::loadAtStartup(std::move(loaded.content), std::make_shared<MemorySaveStore>());
        Advertising::setCurrent(&ads);
    }
    void TearDown() override {
        // The global holds a pointer to this fixture's member, so it is cleared before the fixture
        // is destroyed.
        Advertising::setCurrent(nullptr);
        test::resetRunCounters();
        test::resetLevelState();
    }
    SimulatedAdvertising ads;
};

TEST_P(EndScreenPictureTest, TheEndScreenShowsItsStarsStatisticsOfferAndButtonsAtEveryPhoneShape) {
    const auto [width, won] = GetParam();
    const int height = 1080;
    std::string whyNot;
    const std::unique_ptr<Window> window = test::openOffscreenWindow(width, height, whyNot);
    // A machine that can't give an offscreen window skips the test with the reason instead of
    // failing it.
    if (!window) GTEST_SKIP() << whyNot;
    const test::BuiltArt art(CONTENT);

    const Content& content = *DataAndReferencesManager::content;
    LevelManager::level = content.level(1);
    LevelManager::LevelCoinsEarnedFromCollectables = 14;
    LevelManager::TotalLevelCoinsBudget = 16;
    LevelManager::LevelPlanetsVisited = 1;
    LevelManager::LevelPlayerHitCount = 1;
    LevelManager::LevelFlipsCount = 3;
    // Quick landings, so the picture is ready in a few frames.
    UISettings quick;
    quick.countInSeconds = 0.1f;
    quick.intervalBetweenStamps = 0.05f;
    quick.greyscaleUI = AssetRef::material("greyscale-ui");

    // Declared outside the block below so that the pixels outlive the engine, which is gone by the
    // time they are checked.
    Image shot;
    {
        Engine engine;
        GlRenderDevice& gl = test::addOffscreenGraphics(engine, *window, *art.shaders);
        InputSystem::current();
        UISystem::current();
        GameUI& hud = GameUI::CreateHud(&content);
        hud.uiSettings = &quick;
        int finished = 0;
        // Subscribed before the animation starts, and kept in a variable so that the subscription
        // lasts through the ticks below.
        const Subscription done = GameUI::OnFinishedAnimatingUI.subscribe([&finished] { ++finished; });
        engine.tick();
        const LevelEndedReason reason = won ? LevelEndedReason::LevelCompleted : LevelEndedReason::OutOfGas;
        hud.EnableEndLevelUI(reason);
        hud.AnimateLevelEndUI(reason, won ? 2 : 0);
        // The cap of 300 frames keeps a sequence that never ends from hanging the test; the
        // assertion after the loop then fails with a count of 0.
        for (int i = 0; i < 300 && finished == 0; ++i) engine.tick();
        ASSERT_EQ(finished, 1);
        for (int i = 0; i < 40; ++i) engine.tick();  // the sparks die out
        gl.finish();
        shot = gl.readScreen();
    }
    // Saved ahead of the colour checks, so the picture is there to look at even when one of them
    // fails.
    shot.savePng(fs::path(GR_BUILD_DIR) /
                 ((won ? "end-screen-win-" : "end-screen-loss-") + std::to_string(width) + "x1080.png"));
    ASSERT_EQ(shot.width(), width);
    auto at = [&](int x, int y) { return shot.getPixel(x, y); };

    // Positions from the top-left, in pixels of the 1080-tall reference.
    const int middle = width / 2;
    int lit = 0;
    // Every second pixel both ways gives 35 rows of 420 samples, 14700 in all, so the letters must
    // light up a little over a tenth of them.
    for (int y = 130; y < 200; y += 2) {
        for (int x = middle - 420; x < middle + 420; x += 2) lit += at(x, y).r > 0.9f && at(x, y).b > 0.9f;
    }
    EXPECT_GT(lit, 1500) << "the title's letters at the top of the panel";
    const int starY = 370;
    // The stars stand 210 pixels apart, and the middle one is sampled 24 pixels higher. At a width
    // of 1920 the points are (750, 370), (960, 346) and (1170, 370).
    for (int i = 0; i < 3; ++i) {
        const Color c = at(middle + (i - 1) * 210, i == 1 ? starY - 24 : starY);
        const bool earned = won && i < 2;
        EXPECT_EQ(golden(c), earned) << "star " << i << ": " << c.r << ", " << c.g << ", " << c.b;
        EXPECT_EQ(grey(c), !earned) << "star " << i << ": " << c.r << ", " << c.g << ", " << c.b;
    }
    const Color offer = at(middle + 750, 1080 / 2 - 90);
    EXPECT_GT(offer.r + offer.g + offer.b, 1.2f) << (won ? "the double-bonus offer" : "the revive offer") << ", right";
    // The row is centred: six buttons after a win, five (no next) after a loss.
    const int buttons = won ? 6 : 5;
    // Button centres are 190 pixels apart, so the first lies half the row's length left of the
    // middle. At a width of 1920 that is 960 - 475 = 485 after a win and 960 - 380 = 580 after a
    // loss.
    const int homeX = middle - (buttons - 1) * 190 / 2;
    const Color home = at(homeX + 40, 1080 - 48 - 88 + 40);  // below and right of the house
    EXPECT_GT(home.b, home.r + 0.3f) << "the blue home button, first of the row at the bottom";
    // One more button would have its centre 190 pixels past the last one, so a point 150 past it
    // would fall 40 pixels from that centre.
    const Color rightOfRow = at(middle + (buttons - 1) * 190 / 2 + 150, 1080 - 48 - 88);
    EXPECT_FALSE(rightOfRow.b > rightOfRow.r + 0.3f && rightOfRow.b > 0.6f) << "nothing past the row's last button";
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, EndScreenPictureTest,
                         ::testing::Combine(::testing::Values(1920, 2400), ::testing::Bool()));

}  // namespace
}  // namespace gr
