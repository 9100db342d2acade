/*
 * Drives sliders, checkboxes, dropdowns and buttons with simulated touches and checks their
 * values, notifications and looks. The widgets are built in code on the fixture's canvas and wired
 * to child objects through public fields. A pushed touch shows its effect once a frame has run,
 * which is why frame() or tap() comes before the checks that depend on it. Subscriptions append to
 * local lists or counters, so the tests can tell a silent change from an announced one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFixture.h"

namespace gr::test {
namespace {

class WidgetsTest : public UiFixture {};

// The value is the finger's distance along the track as a share of its length, times maxValue: at
// x = 900 that is 100 / 400 × 10 = 2.5.
TEST_F(WidgetsTest, ASliderFollowsThePressAndTheDragAlongItsArea) {
    // A 400-unit track from x = 800 to 1200 at y = 500, with a fill and a handle inside.
    GameObject& track = makeImage("Slider", {1000, 500}, {400, 40});
    auto* slider = track.AddComponent<Slider>();
    GameObject& fill = makeImage("Fill", {0, 0}, {0, 0}, &track.transform());
    GameObject& handle = makeImage("Handle", {0, 0}, {40, 40}, &track.transform());
    slider->fillRect = fill.GetComponent<RectTransform>();
    slider->handleRect = handle.GetComponent<RectTransform>();
    slider->maxValue = 10;
    std::vector<float> changes;
    auto listening = slider->onValueChanged.subscribe([&](float v) { changes.push_back(v); });

    touchDown({900, 500});
    frame();
    EXPECT_FLOAT_EQ(slider->value(), 2.5f) << "a quarter of the way along";
    // 300 of the 400 units gives 7.5. The small shift in y plays no part, as the track runs
    // sideways.
    touchMove({1100, 505});
    frame();
    EXPECT_FLOAT_EQ(slider->value(), 7.5f);
    // This point lies outside the track, yet the drag that began on it still moves the value.
    touchMove({1400, 505});
    frame();
    EXPECT_FLOAT_EQ(slider->value(), 10.0f) << "held at the end past it";
    touchUp({1400, 505});
    frame();
    // Lifting the finger where it last was adds no further change.
    EXPECT_EQ(changes, (std::vector<float>{2.5f, 7.5f, 10.0f}));
    EXPECT_EQ(slider->fillRect->anchorMax, (Vector2{1, 1}));
    EXPECT_EQ(slider->handleRect->anchorMin, (Vector2{1, 0}));

    slider->wholeNumbers = true;
    slider->direction = Slider::Direction::RightToLeft;
    // From the right edge at 1200, x = 900 is 300 units along, which gives 7.5 and then 8 as a
    // whole number. This is the fourth notice.
    tap({900, 500});
    EXPECT_FLOAT_EQ(slider->value(), 8.0f) << "7.5 from the right, rounded";
    slider->SetValueWithoutNotify(3);
    // Still the four notices from the touches; the silent set to 3 added none.
    EXPECT_EQ(changes.size(), 4u);

    slider->setInteractable(false);
    // Were the slider active, this would give 50 / 400 × 10 = 1.25, rounded to 1, so an unchanged
    // 3 shows that the tap was ignored.
    tap({1150, 500});
    EXPECT_FLOAT_EQ(slider->value(), 3.0f);
}

TEST_F(WidgetsTest, ACheckboxFlipsOnClickAndShowsItsTickOnlyWhileOn) {
    GameObject& box = makeImage("Checkbox", {300, 300}, {96, 96});
    // Positions count from the parent's bottom-left, so (48, 48) is the middle of the 96-unit box.
    // The tick covers the whole box, and a tap that lands on it must still flip the toggle.
    GameObject& tick = makeImage("Tick", {48, 48}, {96, 96}, &box.transform());
    auto* toggle = box.AddComponent<Toggle>();
    toggle->graphic = tick.GetComponent<UIImage>();
    std::vector<bool> changes;
    auto listening = toggle->onValueChanged.subscribe([&](bool on) { changes.push_back(on); });

    tap({300, 300});
    // The first tap turns it off, so a new toggle starts on.
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(tick.GetComponent<UIImage>()->enabled());
    tap({300, 300});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(tick.GetComponent<UIImage>()->enabled());
    // The first call changes the value silently, and the second then finds nothing to change;
    // neither may add to the list.
    toggle->SetIsOnWithoutNotify(false);
    toggle->setIsOn(false);
    EXPECT_EQ(changes, (std::vector<bool>{false, true})) << "setting the value it has, or without notice, is silent";

    toggle->setInteractable(false);
    tap({300, 300});
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(toggle->currentSelectionState(), Selectable::SelectionState::Disabled);
}

TEST_F(WidgetsTest, ADropdownOpensItsListChoosesAnOptionAndClosesOnAClickElsewhere) {
    GameObject& field = makeImage("Quality", {960, 800}, {400, 64});
    GameObject& caption = makeRect("Caption", {200, 32}, {400, 64}, &field.transform());
    auto* dropdown = field.AddComponent<Dropdown>();
    dropdown->captionText = caption.AddComponent<Text>();
    dropdown->itemHeight = 60;
    dropdown->listPadding = 10;
    dropdown->AddOptions({"Ultra", "High", "Medium", "Low", "Very Low"});
    // Indices count from 0, so 2 is the third option. The caption follows even though listeners
    // are not told.
    dropdown->SetValueWithoutNotify(2);
    EXPECT_EQ(dropdown->captionText->text, "Medium");
    std::vector<int> chosen;
    auto listening = dropdown->onValueChanged.subscribe([&](int i) { chosen.push_back(i); });

    tap({960, 800});
    ASSERT_TRUE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->listObject()->GetComponentsInChildren<Button>().size(), 5u);
    // The list hangs under the field (its bottom at y = 768): option i's middle at 768 - 10 - 30 - 60 i.
    tap({960, 768 - 10 - 30 - 60 * 4});
    // The tap was at y = 768 - 10 - 30 - 240 = 488, the middle of the option with index 4.
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->value(), 4);
    EXPECT_EQ(dropdown->captionText->text, "Very Low");

    tap({960, 800});
    ASSERT_TRUE(dropdown->IsExpanded());
    tap({100, 100});
    EXPECT_FALSE(dropdown->IsExpanded()) << "a click beside the list closes it";
    // One notice from two openings: closing the list by a click elsewhere chooses nothing.
    EXPECT_EQ(chosen, std::vector<int>{4});

    // Five options give a last index of 4, which is already the value.
    dropdown->setValue(99);
    EXPECT_EQ(dropdown->value(), 4) << "clamped to the last option";
    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->captionText->text, "");
}

// Follows the tint through press, release and disabling, and counts clicks to show that one needs
// the release as well as an interactable button.
TEST_F(WidgetsTest, AButtonShowsItsStateAndIgnoresClicksWhileNotInteractable) {
    auto* button = makeButton("Play", {500, 500});
    int clicks = 0;
    auto listening = button->onClick.subscribe([&] { ++clicks; });
    const Graphic& look = *button->targetGraphic;

    touchDown({500, 500});
    frame();
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Pressed);
    EXPECT_EQ(look.stateTint(), button->colors.pressedColor);
    touchUp({500, 500});
    frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(look.stateTint(), button->colors.normalColor);

    button->setInteractable(false);
    // The disabled tint is there at once, with no frame run in between.
    EXPECT_EQ(look.stateTint(), button->colors.disabledColor);
    tap({500, 500});
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace gr::test
