// The level select on the shipped content: which buttons can be pressed,
// which stars show and which are grey (a fresh record, after a 2-star win,
// after a 0-star completion, a level lost but never completed), pressing a
// reached level plays it and a locked one does nothing, keys and pages.
// Thirty levels lay out in pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/AppScenes.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "platform/graphics/Material.h"
#include "platform/ui/RectTransform.h"
#include "progress/LevelSelectManager.h"
#include "progress/RocketsShop.h"
#include "progress/ShopScreensFixture.h"
#include "ui/MenuNavigation.h"

namespace gr {
namespace {

// Drives the level select scene through simulated taps, keys and gamepad presses, and reads the
// outcome from the buttons, the focus, LevelManager::level and the load counters. Fixture tests
// prepare the player record first and then call open(), which loads the scene and finds the
// manager that the button helpers dereference. Level numbers count from one in the helpers, while
// the button list, the level list and the focus index count from zero. Two tests run without the
// fixture: one loads the registered scenes through an Engine, the other checks the page arithmetic
// alone.
class LevelSelectTest : public ::testing::Test {
protected:
    void open() {
        screens.open(LevelSelectScene::NAME);
        manager = FindObjectOfType<LevelSelectManager>();
        ASSERT_NE(manager, nullptr);
        // One button per level in the content; button() and level() rely on this pairing when they
        // use the same number.
        ASSERT_EQ(manager->Buttons().size(), screens.db().levels.size());
    }
    // Needs open() first and a number from 1 to the button count, since the index is not checked.
    LevelButton& button(int number) { return *manager->Buttons()[static_cast<std::size_t>(number - 1)].get(); }
    bool pressable(int number) { return button(number).button->interactable(); }
    // For each star of the button: -1 hidden, 0 grey, 1 in its own colours.
    std::vector<int> stars(int number) {
        std::vector<int> looks;
        for (const Ref<Star>& star : button(number).stars) {
            if (!star->gameObject().activeSelf()) {
                looks.push_back(-1);
            } else {
                // A visible star has its own colours when no material is set on its renderer; a
                // set material is read as grey.
                looks.push_back(star->spriteRenderer->material == nullptr ? 1 : 0);
            }
        }
        return looks;
    }
    void tap(int number) {
        // The point comes from the button's current screen frame: x 100 and width 40 give a centre
        // of 120. A swipe that starts and ends there serves as the tap.
        const Rect r = button(number).button->GetComponent<RectTransform>()->frame().screenBounds();
        const Vector2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        screens.swipe(centre, centre, 1);
        screens.tick(3);
    }
    Level& level(int number) { return *screens.db().levels[static_cast<std::size_t>(number - 1)]; }

    test::ShopScreens screens;
    LevelSelectManager* manager = nullptr;
    // Three entries, so comparing with it also checks that a button has exactly three stars.
    const std::vector<int> none{-1, -1, -1};
};

TEST_F(LevelSelectTest, AFreshRecordCanPlayLevelOneOnlyAndShowsNoStars) {
    open();
    EXPECT_TRUE(pressable(1));
    EXPECT_EQ(stars(1), none);
    EXPECT_FALSE(button(1).lockIcon->activeSelf());
    EXPECT_EQ(button(1).text->text, "1");
    for (int n = 2; n <= 12; ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(pressable(n));
        EXPECT_EQ(stars(n), none);
        EXPECT_TRUE(button(n).lockIcon->activeSelf());
    }
    EXPECT_EQ(button(3).gameObject().name(), "LevelButton-3");
}

TEST_F(LevelSelectTest, ATwoStarWinShowsTwoStarsAndOneGreyAndOpensTheNextLevel) {
    PlayerData& player = screens.player();
    player.TryUpdateLevelStars(level(1), 2);
    player.setLevelReached(2);
    open();
    EXPECT_TRUE(pressable(1));
    EXPECT_TRUE(pressable(2));
    EXPECT_FALSE(pressable(3));
    EXPECT_EQ(stars(1), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(stars(2), none);
    EXPECT_NE(button(1).stars[2]->spriteRenderer->material, nullptr);
}

TEST_F(LevelSelectTest, AZeroStarCompletionGreysAllThreeAndALostLevelShowsNone) {
    PlayerData& player = screens.player();
    player.TryUpdateLevelStars(level(1), 0);
    player.TryUpdateLevelStars(level(3), 3);
    player.setLevelReached(4);  // level 2 was reached and never completed
    open();
    // A recorded result of 0 shows three grey stars, while level 2, which has no record, hides all
    // of them.
    EXPECT_EQ(stars(1), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(stars(2), none);
    EXPECT_EQ(stars(3), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(stars(4), none);
    EXPECT_TRUE(pressable(4));
}

TEST_F(LevelSelectTest, PressingAReachedLevelPlaysItAndALockedOneDoesNothing) {
    screens.player().setLevelReached(2);
    open();
    tap(5);
    // Waits longer than the 5 ticks the accepted press gets below, so a late load would still be
    // counted.
    screens.tick(10);
    EXPECT_EQ(LevelManager::level, nullptr);
    EXPECT_EQ(screens.gameSceneLoads, 0);
    tap(2);
    screens.tick(5);
    EXPECT_EQ(LevelManager::level, &level(2));
    EXPECT_EQ(screens.gameSceneLoads, 1);
}

TEST_F(LevelSelectTest, TheFocusStartsOnTheNewestLevelAndKeysWalkAndPressIt) {
    screens.player().setLevelReached(3);
    open();
    MenuFocus* focus = manager->focus.get();
    ASSERT_NE(focus, nullptr);
    // The focus index counts from zero, so level 3 is index 2.
    EXPECT_EQ(focus->focused(), 2);
    EXPECT_TRUE(focus->highlight->activeSelf());
    screens.key(KeyCode::LeftArrow);
    EXPECT_EQ(focus->focused(), 1);
    screens.key(KeyCode::DownArrow);  // one row down, onto a locked level
    // Moving down adds one row's worth of columns: with 6 columns, index 1 becomes 7, which is
    // level 8 and beyond the reached level 3.
    EXPECT_EQ(focus->focused(), 1 + manager->columns);
    screens.key(KeyCode::Return);
    screens.tick(5);
    EXPECT_EQ(screens.gameSceneLoads, 0) << "a locked level does not load";
    // Back up to index 1, so Return now plays level 2.
    screens.key(KeyCode::UpArrow);
    screens.key(KeyCode::Return);
    screens.tick(5);
    EXPECT_EQ(LevelManager::level, &level(2));
    EXPECT_EQ(screens.gameSceneLoads, 1);
}

TEST_F(LevelSelectTest, TheGamepadWalksAndPressesLikeTheKeys) {
    screens.player().setLevelReached(3);
    open();
    // Two steps left from index 2 end on index 0, level 1.
    screens.pad(GamepadButton::DPadLeft);
    screens.pad(GamepadButton::DPadLeft);
    EXPECT_EQ(manager->focus->focused(), 0);
    screens.pad(GamepadButton::South);
    screens.tick(5);
    EXPECT_EQ(LevelManager::level, &level(1));
    EXPECT_EQ(screens.gameSceneLoads, 1);
}

TEST_F(LevelSelectTest, EscapeGoesBackHome) {
    open();
    screens.key(KeyCode::Escape);
    screens.tick(5);
    EXPECT_EQ(screens.homeLoads, 1);
}

// The game registers the real screens under the names the home screen and
// the end screen's buttons load, not the stand-ins.
TEST(LevelSelectRegistration, TheGameLoadsTheseScreensUnderTheNamesItsButtonsUse) {
    test::ShippedProgress progress;
    const test::BuiltArt art(test::BUILT_CONTENT);
    TemplateLibrary templates;
    Engine engine;
    InputSystem::current();
    UISystem::current();
    AppScenes::registerAll(engine, templates);
    engine.loadScene(HomeScene::LEVEL_SELECT, LoadSceneMode::Single);
    engine.processPendingLoads();
    EXPECT_NE(FindObjectOfType<LevelSelectManager>(), nullptr);
    engine.loadScene(HomeScene::ROCKET_SELECT, LoadSceneMode::Single);
    engine.processPendingLoads();
    EXPECT_NE(FindObjectOfType<RocketsShop>(), nullptr);
}

TEST(LevelSelectPages, PagesTakeTheColumnsThatFitAndAtMostTheRowsAllowed) {
    struct Case {
        int levels, fit, maxRows, columns, rows;
    };
    // 12 levels with 7 fitting need two rows, so they are spread evenly as 6 and 6. 30 levels with
    // 7 fitting would need five rows; the limit of 3 keeps full rows of 7, and 21 levels go on a
    // page. Zero for both limits still gives a 1 by 1 page.
    for (const Case c : {Case{12, 7, 3, 6, 2}, Case{30, 7, 3, 7, 3}, Case{30, 10, 3, 10, 3}, Case{30, 9, 3, 9, 3},
                         Case{3, 7, 3, 3, 1}, Case{7, 7, 3, 7, 1}, Case{8, 7, 3, 4, 2}, Case{1, 0, 0, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.levels) + " levels, " + std::to_string(c.fit) + " fit");
        const auto [columns, rows] = LevelSelectManager::PageShape(c.levels, c.fit, c.maxRows);
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(rows, c.rows);
    }
}

}  // namespace
}  // namespace gr
