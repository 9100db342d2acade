/*
 * Shows that keys, gamepad buttons and stick directions work a control as a finger would: down on
 * press, up and click on release. The tests bind names to a button or surface with bind, push
 * input events, run a frame so that they are handled, and then look at click counts, the pressed
 * state or a recorder's log. The later ones cover who wins a shared key, the thresholds of a
 * stick, names that mean nothing and lists changed while in use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/PointerRecorder.h"
#include "platform/ui/UiFixture.h"

namespace gr::test {
namespace {

class KeyShortcutTest : public UiFixture {
protected:
    // Adds a shortcut that holds its controls by name. The names are not checked here; a wrong one
    // shows up as a logged error once frames run.
    KeyShortcut& bind(GameObject& go, std::vector<std::string> keys, std::vector<std::string> axes = {},
                      std::vector<std::string> pad = {}) {
        auto* s = go.AddComponent<KeyShortcut>();
        s->keys = std::move(keys);
        s->axes = std::move(axes);
        s->gamepadButtons = std::move(pad);
        return *s;
    }
};

TEST_F(KeyShortcutTest, AKeyPressReachesTheSameButtonAsAClick) {
    auto* confirm = makeButton("Next", {1700, 200});
    bind(confirm->gameObject(), {"Return", "KeypadEnter"});
    int clicks = 0;
    auto listening = confirm->onClick.subscribe([&] { ++clicks; });

    tap({1700, 200});
    EXPECT_EQ(clicks, 1);
    key(KeyCode::Return, true);
    frame();
    // A held key must also look pressed, so the state is checked before the release.
    EXPECT_EQ(confirm->currentSelectionState(), Selectable::SelectionState::Pressed) << "held like a finger";
    EXPECT_EQ(clicks, 1) << "the click comes with the release";
    key(KeyCode::Return, false);
    frame();
    EXPECT_EQ(clicks, 2);

    // Two keys of one shortcut held together press it once.
    key(KeyCode::Return, true);
    // The shortcut is held as long as one of its keys is down. Letting go of Return changes
    // nothing; only the last release makes the click.
    key(KeyCode::KeypadEnter, true);
    frame();
    key(KeyCode::Return, false);
    frame();
    EXPECT_EQ(clicks, 2) << "still held by the other key";
    key(KeyCode::KeypadEnter, false);
    frame();
    EXPECT_EQ(clicks, 3);
}

TEST_F(KeyShortcutTest, TheShortcutOnTopTakesASharedKeyAndPressesGoThroughTheHierarchy) {
    std::vector<std::string> log;
    auto* pause = makeButton("Pause", {100, 1000});
    bind(pause->gameObject(), {"Escape", "P"});
    int pauses = 0, resumes = 0;
    auto p = pause->onClick.subscribe([&] { ++pauses; });

    Canvas* pauseScreen = makeCanvas("Pause Screen", CanvasPlane::Overlay, 10);
    GameObject& resumeObject = pauseScreen->gameObject().CreateChild("Resume");
    // Resume is 300 by 120 in the middle of the screen and doesn't touch the pause button at (100,
    // 1000). The shared key is settled by which control lies on top, not by one covering the
    // other.
    resumeObject.AddComponent<RectTransform>()->pin({0.5f, 0.5f}, {300, 120});
    resumeObject.AddComponent<UIImage>();
    auto* resume = resumeObject.AddComponent<Button>();
    bind(resumeObject, {"Escape"});
    auto r = resume->onClick.subscribe([&] { ++resumes; });

    key(KeyCode::Escape, true);
    frame();
    key(KeyCode::Escape, false);
    frame();
    EXPECT_EQ(resumes, 1);
    EXPECT_EQ(pauses, 0) << "the pause button lies under the pause screen";
    key(KeyCode::P, true);
    frame();
    key(KeyCode::P, false);
    frame();
    EXPECT_EQ(pauses, 1) << "P is the pause button's alone";

    // An inactive screen no longer claims Escape. The count goes to 2 because P has already paused
    // once.
    pauseScreen->gameObject().SetActive(false);
    key(KeyCode::Escape, true);
    frame();
    key(KeyCode::Escape, false);
    frame();
    EXPECT_EQ(pauses, 2) << "with the screen gone, Escape pauses again";

    // The surface behind takes its keys like a finger: press, then release and click.
    Canvas* backdrop = makeCanvas("Backdrop", CanvasPlane::Backdrop);
    GameObject& surface = backdrop->gameObject().CreateChild("Surface");
    surface.AddComponent<RectTransform>()->stretchToParent();
    surface.AddComponent<UIImage>();
    auto* recorder = surface.AddComponent<PointerRecorder>();
    recorder->log = &log;
    recorder->withPositions = true;
    // A shortcut needs no Button; here it drives a recorder through the same pointer events.
    bind(surface, {"Space"}, {}, {"South"});
    key(KeyCode::Space, true);
    // Held over three frames, the key still gives a single down.
    frame(3);
    key(KeyCode::Space, false);
    frame();
    input->push(InputEvent::gamepadButton(GamepadButton::South, true));
    frame();
    // A key has no position of its own, so the events carry the middle of the surface, (960, 540).
    // The last entry is the gamepad button, which is pressed but not released.
    EXPECT_EQ(log, (std::vector<std::string>{"Surface.down@960,540", "Surface.up@960,540", "Surface.click@960,540",
                                             "Surface.down@960,540"}));
}

TEST_F(KeyShortcutTest, StickDirectionsHoldAButtonAndUnknownNamesAreReported) {
    auto* left = makeButton("Left", {150, 150});
    bind(left->gameObject(), {"LeftArrow", "A"}, {"Horizontal-"});
    input->push(InputEvent::gamepadAxis(GamepadAxis::LeftX, -0.45f));
    frame();
    EXPECT_FALSE(left->isPointerDown()) << "not yet half way";
    input->push(InputEvent::gamepadAxis(GamepadAxis::LeftX, -0.8f));
    frame();
    EXPECT_TRUE(left->isPointerDown());
    // The same -0.45 that was too weak to press is enough to keep holding. This gap between the
    // two limits stops a trembling stick from pressing again and again.
    input->push(InputEvent::gamepadAxis(GamepadAxis::LeftX, -0.45f));
    frame();
    EXPECT_TRUE(left->isPointerDown()) << "let go only below 0.4";
    input->push(InputEvent::gamepadAxis(GamepadAxis::LeftX, 0.0f));
    frame();
    EXPECT_FALSE(left->isPointerDown());

    // The capture has to be in place before the frames in which the names are looked up.
    LogCapture captured;
    auto* odd = makeButton("Odd", {600, 600});
    bind(odd->gameObject(), {"Lft"}, {"Sideways+"}, {"Z"});
    frame(2);
    // One error each for the key, the axis and the gamepad button. The second frame adds none, so
    // a bad name isn't reported every frame.
    EXPECT_EQ(captured.count(LogLevel::Error), 3) << captured.text();
    EXPECT_TRUE(captured.contains("key shortcut on \"Odd\": unknown key \"Lft\"")) << captured.text();
}

TEST_F(KeyShortcutTest, RenamedControlsTakeOverFromTheOldOnes) {
    auto* jump = makeButton("Jump", {800, 400});
    KeyShortcut& shortcut = bind(jump->gameObject(), {"Space"});
    // Runs once with Space, so the shortcut has already worked with the old names when they
    // change.
    frame();
    // Each list renamed in turn; the old control no longer presses, the new one does.
    struct Case {
        const char* name;
        void (*rename)(KeyShortcut&);
        InputEvent press, release;
    };
    // The cases build on each other, since they all change the same shortcut. The first replaces
    // Space by W, and the later ones leave that list alone, so Space must stay dead throughout.
    const Case cases[] = {
        {"keys", [](KeyShortcut& s) { s.keys = {"W"}; }, InputEvent::keyEvent(KeyCode::W, true),
         InputEvent::keyEvent(KeyCode::W, false)},
        {"gamepad buttons", [](KeyShortcut& s) { s.gamepadButtons = {"North"}; },
         InputEvent::gamepadButton(GamepadButton::North, true), InputEvent::gamepadButton(GamepadButton::North, false)},
        {"axes", [](KeyShortcut& s) { s.axes = {"Vertical+"}; }, InputEvent::gamepadAxis(GamepadAxis::LeftY, 0.9f),
         InputEvent::gamepadAxis(GamepadAxis::LeftY, 0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.rename(shortcut);
        key(KeyCode::Space, true);
        frame();
        EXPECT_FALSE(jump->isPointerDown()) << "Space no longer works it";
        key(KeyCode::Space, false);
        input->push(c.press);
        frame();
        EXPECT_TRUE(jump->isPointerDown());
        // For the axis the release is simply a value of 0.
        input->push(c.release);
        frame();
        EXPECT_FALSE(jump->isPointerDown());
    }
}

}  // namespace
}  // namespace gr::test
