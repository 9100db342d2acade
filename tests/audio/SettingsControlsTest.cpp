/*
 * Puts the real settings screen through widget setters and key presses, then checks that the
 * widgets, the in-memory store and the log of started sounds agree. Each test first saves the
 * settings it needs, since openScreen() builds the screen from what is stored at that moment.
 * After that the screen's item positions tie everything together: the widget accessors and the
 * focus checks use the same numbers.
 */
#include <gtest/gtest.h>

#include "audio/AudioFixture.h"
#include "audio/Checkboxes.h"
#include "audio/MuteUnmuteButton.h"
#include "audio/VolumeSlider.h"
#include "platform/input/KeyCode.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFixture.h"
#include "progress/SettingsKeys.h"
#include "ui/SettingsScreen.h"

namespace gr::test {
namespace {

const std::string_view SETTINGS[] = {SettingsKeys::musicKey,   SettingsKeys::sfxKey,
                                     SettingsKeys::effectsKey, SettingsKeys::shiftPitchKey,
                                     SettingsKeys::volumeKey,  SettingsKeys::graphicsQualityKey};

class SettingsControlsTest : public UiFixture {
protected:
    // The real settings screen, past its first frames.
    void openScreen() {
        SoundManager::AddToScene(&world.table);  // the screen's own finds it alive
        SettingsScreen::Build();
        frame(2);
        // The screen is looked up after the two frames and kept in a member, because ASSERT_NE can
        // be used only in a function that returns void.
        screen = FindObjectOfType<SettingsScreen>();
        ASSERT_NE(screen, nullptr);
    }
    template <typename T>
    T& widget(int item) {
        // The position must hold a widget of type T, and at() throws for a position past the end.
        // Reordering the screen's items means changing the numbers in the accessors below and in
        // the focus checks.
        return *dynamic_cast<T*>(screen->items.at(static_cast<std::size_t>(item)).widget.get());
    }
    Toggle& music() { return widget<Toggle>(0); }
    Toggle& sfx() { return widget<Toggle>(1); }
    Toggle& pitch() { return widget<Toggle>(2); }
    Slider& volume() { return widget<Slider>(3); }
    Button& mute() { return widget<Button>(4); }
    Toggle& effects() { return widget<Toggle>(5); }
    Dropdown& quality() { return widget<Dropdown>(6); }
    // Holds the key for one frame and releases it for another, so pressing the same key twice
    // reads as two presses and not as one long one.
    void press(KeyCode k) {
        key(k, true);
        frame();
        key(k, false);
        frame();
    }
    bool stored(std::string_view k) const { return world.store->keyExists(k); }
    // Counts the keys that exist, not the writes made: saving a key again leaves the number as it
    // was. With five settings saved beforehand, a newly stored sixth would turn 5 into 6.
    int storedCount() const {
        int n = 0;
        for (std::string_view k : SETTINGS) n += stored(k) ? 1 : 0;
        return n;
    }

    AudioWorld world;
    SettingsScreen* screen = nullptr;
};

TEST_F(SettingsControlsTest, AFirstStartShowsEverythingOnButPitchShiftingAndFullVolumeAndStoresNothing) {
    openScreen();
    EXPECT_TRUE(music().isOn());
    EXPECT_TRUE(sfx().isOn());
    EXPECT_TRUE(effects().isOn());
    EXPECT_FALSE(pitch().isOn());
    EXPECT_TRUE(pitch().interactable());
    EXPECT_FLOAT_EQ(volume().value(), 1.0f);
    EXPECT_EQ(quality().value(), 2);
    for (std::string_view k : SETTINGS) EXPECT_FALSE(stored(k)) << "opening the screen stored " << k;
    EXPECT_TRUE(world.sounds.empty()) << "showing the stored values makes no click";
}

TEST_F(SettingsControlsTest, OpeningTheScreenShowsTheStoredValuesAndStoresNothing) {
    world.store->save(SettingsKeys::musicKey, true);
    world.store->save(SettingsKeys::sfxKey, false);
    world.store->save(SettingsKeys::effectsKey, false);
    world.store->save(SettingsKeys::shiftPitchKey, true);
    world.store->save(SettingsKeys::volumeKey, 0.25f);
    const int writes = storedCount();
    openScreen();
    EXPECT_FALSE(sfx().isOn());
    EXPECT_FALSE(effects().isOn());
    EXPECT_TRUE(pitch().isOn());
    EXPECT_FLOAT_EQ(volume().value(), 0.25f);
    EXPECT_EQ(storedCount(), writes);
    EXPECT_FALSE(stored(SettingsKeys::graphicsQualityKey));
}

TEST_F(SettingsControlsTest, MusicOffSwitchesPitchShiftingOffAndGreysItMusicOnLeavesItOff) {
    world.store->save(SettingsKeys::shiftPitchKey, true);
    openScreen();
    std::vector<bool> pitchEvents;
    // Subscribed after the screen has opened, so the vector holds just the changes that the music
    // checkbox causes.
    Subscription watch = PitchVarianceCheckbox::OnValueChange.subscribe([&](bool on) { pitchEvents.push_back(on); });
    ASSERT_TRUE(pitch().isOn());

    music().setIsOn(false);  // as a click does
    // The fallback is the opposite of the expected value, so a missing key would read as true and
    // fail the check.
    EXPECT_FALSE(world.store->load<bool>(SettingsKeys::musicKey, true));
    EXPECT_FALSE(pitch().isOn());
    EXPECT_FALSE(pitch().interactable()) << "greyed";
    EXPECT_FALSE(world.store->load<bool>(SettingsKeys::shiftPitchKey, true));
    EXPECT_EQ(pitchEvents, (std::vector<bool>{false}));

    music().setIsOn(true);
    EXPECT_TRUE(pitch().interactable());
    EXPECT_FALSE(pitch().isOn()) << "clickable again but still off";
    EXPECT_EQ(pitchEvents.size(), 1u);
}

TEST_F(SettingsControlsTest, TheSliderOpenedWhileMutedShowsZeroAndTheMuteButtonSaysWhatItDoes) {
    world.store->save(SettingsKeys::volumeKey, 0.6f);
    SoundManager::soundMuted = true;
    openScreen();
    EXPECT_FLOAT_EQ(volume().value(), 0.0f);
    // The fallback of -1 lies outside the slider's values, so a lost key can't pass for a stored
    // volume.
    EXPECT_FLOAT_EQ(world.store->load<float>(SettingsKeys::volumeKey, -1), 0.6f) << "showing 0 stores nothing";
    Text& caption = *mute().gameObject().GetComponentInChildren<Text>();
    EXPECT_EQ(caption.text, "UNMUTE");

    press(KeyCode::Tab);  // the focus shows on the first control
    // Tab put the focus on item 0, and four steps down reach item 4, the mute button.
    for (int i = 0; i < 4; ++i) press(KeyCode::DownArrow);
    ASSERT_EQ(screen->focused(), 4);
    press(KeyCode::Return);
    EXPECT_FALSE(SoundManager::soundMuted);
    EXPECT_EQ(caption.text, "MUTE");
    EXPECT_FLOAT_EQ(volume().value(), 0.6f) << "the slider follows the sound back";
    // One click for the whole sequence: Return makes it, while the five presses that moved the
    // focus are silent.
    EXPECT_EQ(world.count(SoundTypes::ButtonClick), 1);
}

TEST_F(SettingsControlsTest, KeysMoveTheFocusFlipCheckboxesAndStepTheSliderAndTheQuality) {
    openScreen();
    EXPECT_EQ(screen->focused(), -1) << "no highlight until a key is used";
    press(KeyCode::DownArrow);
    EXPECT_EQ(screen->focused(), 0);
    EXPECT_TRUE(screen->items[0].highlight->activeSelf());
    press(KeyCode::Space);
    EXPECT_FALSE(world.store->load<bool>(SettingsKeys::musicKey, true)) << "Space flips the music off";
    EXPECT_EQ(world.count(SoundTypes::ButtonClick), 1) << "a checkbox clicks";

    press(KeyCode::UpArrow);  // round to the last control, reset progress
    EXPECT_EQ(screen->focused(), 7);
    EXPECT_FALSE(screen->items[0].highlight->activeSelf());
    // From item 7 up to item 6, the quality dropdown. It starts at 2, so the right arrow stores 3
    // and Return moves on to 4.
    press(KeyCode::UpArrow);
    press(KeyCode::RightArrow);
    EXPECT_EQ(world.store->load<int>(SettingsKeys::graphicsQualityKey, -1), 3);
    press(KeyCode::Return);
    EXPECT_EQ(quality().value(), 4);
    EXPECT_EQ(quality().captionText->text, "Very Low");

    // Three steps up from item 6 lead to item 3, the volume slider, where one left arrow takes 1.0
    // down to 0.9.
    for (int i = 0; i < 3; ++i) press(KeyCode::UpArrow);
    ASSERT_EQ(screen->focused(), 3);
    press(KeyCode::LeftArrow);
    EXPECT_NEAR(world.store->load<float>(SettingsKeys::volumeKey, -1), 0.9f, 1e-5f);

    // Shift stays down around the whole Tab press, which turns the step backwards, from item 3 to
    // item 2.
    key(KeyCode::LeftShift, true);
    press(KeyCode::Tab);
    key(KeyCode::LeftShift, false);
    ASSERT_EQ(screen->focused(), 2);
    press(KeyCode::Return);
    EXPECT_FALSE(pitch().isOn()) << "greyed while the music is off";
    // Pitch shifting was off already when Space switched the music off, so neither that nor the
    // refused Return has written its key.
    EXPECT_FALSE(stored(SettingsKeys::shiftPitchKey));

    // Escape works the back button (a click; the fade home has no scene to go to here).
    const int clicks = world.count(SoundTypes::ButtonClick);
    press(KeyCode::Escape);
    EXPECT_EQ(world.count(SoundTypes::ButtonClick), clicks + 1);
}

}  // namespace
}  // namespace gr::test
