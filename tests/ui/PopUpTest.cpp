// The pop-up: its forms of Show, its button, tap-to-close, and its
// animations on unscaled time.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "level/LevelManager.h"
#include "platform/engine/Time.h"
#include "platform/graphics/Texture.h"
#include "ui/PopUp.h"
#include "ui/ScreenFixture.h"

namespace gr::test {
namespace {

// The game's pop-up on the screen (panel 1000 × 640 in the middle, its
// button at the bottom of the panel), with two pictures to show.
class PopUpTest : public ScreenFixture {
protected:
    // `popUp` is declared after the sprites, so `first` already exists when this body uses it. The
    // old texts and picture are there so that a test can tell a field that was kept from one that
    // was emptied.
    PopUpTest() : popUp(PopUp::Create(canvas->transform())) {
        popUp.header->text = "Old header";
        popUp.description->text = "Old words";
        popUp.image->overrideSprite = first.get();
    }

    // This stays true during the closing animation, since the object is deactivated only at its
    // end; tests wait 13 frames before expecting false.
    bool open() const { return popUp.gameObject().activeSelf(); }
    float panelScale() const { return popUp.panel->transform().localScale().x; }

    static constexpr Vector2 BUTTON{960, 330};
    static constexpr Vector2 PANEL{700, 760};  // on the panel, away from its button
    static constexpr Vector2 OUTSIDE{120, 120};

    // The texture has to be declared before the two sprites, because members are initialised in
    // declaration order and both sprites are created from it.
    std::shared_ptr<Texture> texture = std::make_shared<Texture>("pictures", 64, 64);
    std::unique_ptr<Sprite> first = Sprite::create("first", texture, 100.0f);
    std::unique_ptr<Sprite> second = Sprite::create("second", texture, 100.0f);
    PopUp& popUp;
};

TEST_F(PopUpTest, OpenedWhileTheGameIsPausedItStillAnimatesOpenAndClosedInAFifthOfASecond) {
    ASSERT_FALSE(open());
    LevelManager::PauseGame(true);
    popUp.Show();
    EXPECT_TRUE(open());
    // The panel is at zero before the first frame, so it never flashes at full size. After 6
    // frames (0.1 s) it is part way, and after 13 (about 0.217 s) it is fully open.
    EXPECT_EQ(panelScale(), 0.0f);
    frame(6);
    EXPECT_GT(panelScale(), 0.1f);
    EXPECT_LT(panelScale(), 0.95f);
    frame(7);
    EXPECT_FLOAT_EQ(panelScale(), 1.0f);

    tap(BUTTON);
    EXPECT_EQ(Time::timeScale(), 1.0f) << "closing resumes the game at once";
    Time::setTimeScale(0);  // and the closing runs whatever the time scale
    frame(6);
    // Halfway through the closing the pop-up is still active and only its panel has shrunk; both
    // are inactive after the seven further frames.
    EXPECT_TRUE(open());
    EXPECT_LT(panelScale(), 0.9f);
    frame(7);
    EXPECT_FALSE(open());
    EXPECT_FALSE(popUp.panel->activeSelf());
}

TEST_F(PopUpTest, ShowAfterSetDataLeavesOnlyTheCloseOnTheButton) {
    int shopAction = 0;
    // The button is given an action that the plain Show below must drop, which is why `shopAction`
    // has to stay 0 to the end of the test.
    popUp.SetData(std::nullopt, "A sturdy little rover.", nullptr, [&] { ++shopAction; });
    EXPECT_EQ(popUp.header->text, "Old header") << "a text not given stays";
    EXPECT_EQ(popUp.description->text, "A sturdy little rover.");
    EXPECT_EQ(popUp.image->overrideSprite, first.get()) << "no picture given: the old one stays";
    popUp.SetData("Rover", std::nullopt, second.get(), nullptr);
    EXPECT_EQ(popUp.header->text, "Rover");
    EXPECT_EQ(popUp.image->overrideSprite, second.get());

    popUp.Show();
    // The single handler is the close. A count of 2 would mean that an action from SetData had
    // survived.
    EXPECT_EQ(popUp.button->onClick.handlerCount(), 1u);
    EXPECT_EQ(Time::timeScale(), 1.0f) << "this form does not pause";
    frame(13);
    tap(BUTTON);
    EXPECT_EQ(shopAction, 0);
    frame(13);
    EXPECT_FALSE(open());

    // The form with an action pauses, and the action runs once, after the close.
    int rated = 0;
    // The check inside the action would pass unnoticed if the action never ran, so `rated` is
    // counted as well. It is read right after the tap, so the action must not wait for the closing
    // animation to finish.
    popUp.Show("Thanks!", std::nullopt, nullptr, [&] {
        EXPECT_EQ(Time::timeScale(), 1.0f) << "closed before the action runs";
        ++rated;
    });
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(popUp.header->text, "Thanks!");
    frame(13);
    tap(BUTTON);
    EXPECT_EQ(rated, 1);
    EXPECT_EQ(shopAction, 0);
}

// Here the fourth argument is a button type instead of an action, and that selects another form of
// Show. This form empties whatever is not given, where the form with an action and SetData keep
// the old value.
TEST_F(PopUpTest, TheNoticeFormSetsEveryTextAndPictureAndHidesFreezesOrLeavesTheButton) {
    struct Case {
        PopUp::ButtonType type;
        bool buttonShown;
        bool buttonClickable;
    };
    for (const Case c : {Case{PopUp::ButtonType::Hidden, false, true}, Case{PopUp::ButtonType::Frozen, true, false},
                         Case{PopUp::ButtonType::None, true, true}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // The Hidden case leaves the button inactive and the Frozen case leaves it not
        // interactable. Resetting both makes each pass show what its own type does; None, for
        // example, must leave the button as it finds it.
        popUp.button->gameObject().SetActive(true);
        popUp.button->setInteractable(true);
        popUp.Show("Saving", std::nullopt, nullptr, c.type);
        EXPECT_TRUE(open());
        EXPECT_EQ(Time::timeScale(), 0.0f);
        EXPECT_EQ(popUp.header->text, "Saving");
        EXPECT_EQ(popUp.description->text, "") << "an absent text empties the field";
        EXPECT_EQ(popUp.image->overrideSprite, nullptr);
        EXPECT_EQ(popUp.button->gameObject().activeSelf(), c.buttonShown);
        EXPECT_EQ(popUp.button->interactable(), c.buttonClickable);
        // Closed by a call, since a hidden or frozen button cannot be tapped.
        popUp.Close();
        frame(13);
        EXPECT_FALSE(open());
        EXPECT_EQ(Time::timeScale(), 1.0f);
    }
}

TEST_F(PopUpTest, ATapOnThePopUpClosesItOnlyWhenScreenTapToCloseIsSet) {
    struct Case {
        bool screenTapToClose;
        Vector2 tapAt;
        bool closes;
    };
    // With the flag set, a tap closes the pop-up even on the panel itself. With it clear, the taps
    // outside and on the panel do nothing, and only the button closes.
    for (const Case c : {Case{true, OUTSIDE, true}, Case{true, PANEL, true}, Case{false, OUTSIDE, false},
                         Case{false, PANEL, false}, Case{false, BUTTON, true}}) {
        SCOPED_TRACE(testing::Message() << "screenTapToClose " << c.screenTapToClose << ", tap at " << c.tapAt.x << ", "
                                        << c.tapAt.y);
        popUp.screenTapToClose = c.screenTapToClose;
        popUp.Show();
        // Lets the opening finish first, so that the tap meets a panel at full size and in its
        // final place.
        frame(13);
        tap(c.tapAt);
        frame(13);
        EXPECT_EQ(open(), !c.closes);
        // Two of the cases leave the pop-up open, so it is put away here before the next pass
        // shows it again.
        popUp.Disable();
    }
}

}  // namespace
}  // namespace gr::test
