/*
 * Checks how queued input events become the state that game code polls through Input. Tests push
 * events into the current InputSystem, run a frame with an engine tick, and then read keys,
 * touches, mouse or axes. Nothing is expected to change at the push itself, so the grouping of
 * events between ticks is what the tests vary. The last test needs no engine and checks the lookup
 * of key and button names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Errors.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"

namespace gr {
namespace {

class InputSystemTest : public ::testing::Test {
protected:
    void frame() { engine.tick(); }
    // Must stay above input: members are initialised in the order they are declared, and the
    // current input system is looked up once the engine exists.
    Engine engine;
    InputSystem& input = InputSystem::current();
};

// Down and up are true for a single frame, while GetKey stays true in between. The events of one
// key are spread over frames when they would otherwise cancel out.
TEST_F(InputSystemTest, KeysAreDownForOneFrameHeldUntilReleasedAndATapLastsTwoFrames) {
    input.push(InputEvent::keyEvent(KeyCode::Space, true));
    frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::anyKeyDown());
    frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    input.push(InputEvent::keyEvent(KeyCode::Space, false));
    frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));

    // Down and up between two frames: the press still shows for a frame, the release in the next.
    input.push(InputEvent::keyEvent(KeyCode::P, true));
    input.push(InputEvent::keyEvent(KeyCode::P, false));
    input.push(InputEvent::keyEvent(KeyCode::Escape, true));
    frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::P));
    // The release is already queued but held over; reported now, it would hide the press from code
    // that polls GetKey.
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::P));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape)) << "other keys are not held back";
    frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::P));
    EXPECT_FALSE(Input::GetKey(KeyCode::P));
}

TEST_F(InputSystemTest, FingersGoThroughTheirPhasesAndAQuickTapIsSeenWhole) {
    using K = InputEvent::Kind;
    // Takes the phases of the current frame as a list, so one comparison checks the number of
    // touches as well.
    auto phases = [&] {
        std::vector<TouchPhase> out;
        for (const Touch& t : input.touches()) out.push_back(t.phase);
        return out;
    };
    input.push(InputEvent::touch(K::TouchDown, 3, {100, 200}));
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // GetTouch takes a position in the list, not a finger id: finger 3 is found at index 0.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(phases(), std::vector<TouchPhase>{TouchPhase::Began});
    frame();
    EXPECT_EQ(phases(), std::vector<TouchPhase>{TouchPhase::Stationary});
    // Two moves in one frame merge into one: the last position wins, and the delta is measured
    // from the previous frame, (130, 170) - (100, 200) = (30, -30).
    input.push(InputEvent::touch(K::TouchMove, 3, {110, 190}));
    input.push(InputEvent::touch(K::TouchMove, 3, {130, 170}));
    frame();
    EXPECT_EQ(phases(), std::vector<TouchPhase>{TouchPhase::Moved});
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{130, 170}));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{30, -30}));
    input.push(InputEvent::touch(K::TouchUp, 3, {130, 170}));
    frame();
    EXPECT_EQ(phases(), std::vector<TouchPhase>{TouchPhase::Ended});
    // An ended touch is still listed for the frame that reports its end and leaves in the next,
    // after which index 0 is out of range.
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_THROW(Input::GetTouch(0), ArgumentOutOfRangeError);

    // Both events arrive before one tick, so the end is held over as with a tapped key, and the
    // touch is seen in two frames.
    input.push(InputEvent::touch(K::TouchDown, 1, {5, 5}));
    input.push(InputEvent::touch(K::TouchUp, 1, {5, 5}));
    frame();
    EXPECT_EQ(phases(), std::vector<TouchPhase>{TouchPhase::Began});
    frame();
    EXPECT_EQ(phases(), std::vector<TouchPhase>{TouchPhase::Ended});
}

TEST_F(InputSystemTest, TheLeftMouseButtonIsAFingerAndLosingFocusLetsEverythingGo) {
    input.push(InputEvent::mouseButton(0, true, {50, 60}));
    input.push(InputEvent::keyEvent(KeyCode::A, true));
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, Touch::MOUSE_FINGER_ID);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    input.push(InputEvent::mouseMove({80, 60}));
    frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::mousePosition(), (Vector3{80, 60, 0}));

    // Stands for lost focus: one event without key or finger lets go of whatever is held. The key
    // reports a normal release, but the touch is Canceled, so it can be told apart from a finger
    // that was lifted.
    InputEvent lost;
    lost.kind = InputEvent::Kind::ReleaseAll;
    input.push(lost);
    frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);

    input.mouseActsAsTouch = false;
    // Lets the cancelled touch leave the list first, so that the count of 0 below speaks for the
    // new click alone.
    frame();
    input.push(InputEvent::mouseButton(0, true, {1, 1}));
    frame();
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputSystemTest, AxesFollowKeysSmoothlyAndTheStickBeyondItsDeadZone) {
    input.push(InputEvent::keyEvent(KeyCode::RightArrow, true));
    frame();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    // One frame is 1/60 s, so the smoothed value has moved by a sixtieth of the sensitivity, while
    // the raw value jumps to 1 at once.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), InputSystem::SENSITIVITY / 60.0f, 1e-5f);
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f) << "a third of a second reaches the end";
    // Turning round starts from rest, not from the other end.
    input.push(InputEvent::keyEvent(KeyCode::RightArrow, false));
    input.push(InputEvent::keyEvent(KeyCode::A, true));
    frame();
    // The value stood at 1. Easing down from there would still give a positive number after one
    // frame; the change of direction resets it to 0 before the first step.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -InputSystem::SENSITIVITY / 60.0f, 1e-5f);
    input.push(InputEvent::keyEvent(KeyCode::A, false));
    // With no key held the value needs time to return to 0, and half a second is ample.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);

    input.push(InputEvent::gamepadAxis(GamepadAxis::LeftY, 0.1f));
    frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f) << "inside the dead zone";
    input.push(InputEvent::gamepadAxis(GamepadAxis::LeftY, -0.6f));
    frame();
    // Beyond the dead zone the stick's value passes through unscaled and, unlike a key, without
    // smoothing: one frame is enough.
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -0.6f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), -0.6f);

    try {
        Input::GetAxis("Jump");
        FAIL() << "an unknown axis is an error";
    } catch (const ArgumentError& e) {
        EXPECT_NE(std::string(e.what()).find("\"Jump\""), std::string::npos) << e.what();
    }
}

TEST(KeyCodeTest, NamesReadBackWithAliasesAndAnyCase) {
    struct Case {
        const char* name;
        std::optional<KeyCode> key;
    };
    // Several names may share a key, and letter case is ignored. \"None\", a misspelling and the
    // empty string give no key instead of a default.
    const Case cases[] = {
        {"Space", KeyCode::Space},
        {"space", KeyCode::Space},
        {"LeftArrow", KeyCode::LeftArrow},
        {"Left", KeyCode::LeftArrow},
        {"Enter", KeyCode::Return},
        {"Return", KeyCode::Return},
        {"P", KeyCode::P},
        {"7", KeyCode::Alpha7},
        {"F11", KeyCode::F11},
        {"None", std::nullopt},
        {"Lft", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyCodeFromName(c.name), c.key) << c.name;
        if (c.key) {
            // The canonical name may differ from the one looked up, as with \"Left\" and
            // \"LeftArrow\", so the round trip compares keys and not names.
            EXPECT_EQ(keyCodeFromName(to_string(*c.key)), c.key) << c.name;
        }
    }
    EXPECT_EQ(gamepadButtonFromName("A"), GamepadButton::South);
    EXPECT_EQ(gamepadButtonFromName("leftshoulder"), GamepadButton::LeftShoulder);
    EXPECT_EQ(gamepadButtonFromName("Trigger"), std::nullopt);
}

}  // namespace
}  // namespace gr
