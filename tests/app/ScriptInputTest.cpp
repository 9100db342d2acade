// The script entries of raw input: what a recording writes reads back as
// the very input events it heard, and what is wrong in them is named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Script.h"
#include "app/ScriptInput.h"
#include "platform/graphics/Screen.h"

namespace gr {
namespace {

// Wraps one entry in a script and returns the parser's message, so an entry is always events[0] of
// s.json in the expected texts. An accepted entry gives a fixed phrase, which makes a missing
// error show up as a readable mismatch.
std::string problemsOf(const std::string& entry) {
    try {
        Script::parse(R"({"events": [)" + entry + "]}", "s.json");
    } catch (const ScriptError& e) {
        return e.what();
    }
    return "(no problem)";
}

class ScriptInputTest : public ::testing::Test {
protected:
    // An odd size, so fractions of it are not round numbers.
    void SetUp() override { Screen::setSize(1366, 769); }
    // The screen size is shared by the whole process and converts fractions to pixels, so the
    // default is put back for the tests that follow.
    void TearDown() override { Screen::setSize(Screen::DEFAULT_WIDTH, Screen::DEFAULT_HEIGHT); }
};

TEST_F(ScriptInputTest, WhatARecordingWritesReadsBackAsTheSameInput) {
    using K = InputEvent::Kind;
    InputEvent all;
    all.kind = K::ReleaseAll;
    // Positions are in pixels with y counted from the bottom. The list mixes edges (y 769 is the
    // very top, fraction 0), points that are not whole pixels, and the largest 32-bit finger
    // number, since each has to survive being turned into a fraction and back.
    const std::vector<InputEvent> heard = {
        InputEvent::keyEvent(KeyCode::Escape, true),
        InputEvent::keyEvent(KeyCode::D, false),
        InputEvent::mouseButton(0, true, {1000.0f, 9.0f}),
        InputEvent::mouseButton(2, false, {0.0f, 769.0f}),
        InputEvent::mouseMove({683.0f, 384.0f}),
        InputEvent::touch(K::TouchDown, 3, {0.4f * 1366, (1.0f - 0.3f) * 769}),
        InputEvent::touch(K::TouchMove, 3, {557.3271f, 0.1f}),
        InputEvent::touch(K::TouchUp, 2147483647, {1365.999f, 768.999f}),
        InputEvent::mouseWheel({0.0f, -1.5f}),
        all,
    };
    Json list = Json::array();
    for (const InputEvent& e : heard) {
        // The time is 4.5 + 0.01666..., written to the microsecond as 4.516667. That rounded value
        // is what must be read back below.
        const std::optional<ScriptEvent> entry = scriptEventOf(e, 4.5 + 1.0 / 60);
        ASSERT_TRUE(entry);
        list.push_back(toJson(*entry));
    }
    // The entries go through real JSON text here, not just the Json object, so the printed digits
    // of the fractions must be enough to restore the positions.
    const Script script = Script::parse(Json{{"events", list}}.dump(), "recording.json");
    ASSERT_EQ(script.events().size(), heard.size());
    for (std::size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE(list[i].dump());
        const ScriptEvent& read = script.events()[i];
        EXPECT_DOUBLE_EQ(read.t, 4.516667);
        const std::optional<InputEvent> played = inputEventOf(read);
        ASSERT_TRUE(played);
        const InputEvent& e = heard[i];
        // The fields are compared for every kind of event, also where a kind does not use them, so
        // reading an entry back must leave those at their defaults.
        EXPECT_EQ(played->kind, e.kind);
        EXPECT_EQ(played->key, e.key);
        EXPECT_EQ(played->down, e.down);
        EXPECT_EQ(played->button, e.button);
        EXPECT_EQ(played->fingerId, e.fingerId);
        // To the bit: a replay's finger lands on the pixel the player's did.
        EXPECT_EQ(played->position.x, e.position.x);
        EXPECT_EQ(played->position.y, e.position.y);
        EXPECT_EQ(played->delta, e.delta);
    }
    // Escape is none of the named controls, so it is written under "key", unlike the arrow in the
    // next test.
    EXPECT_EQ(list[0], Json::parse(R"({"t": 4.516667, "do": "press", "key": "Escape"})"));
    EXPECT_EQ(list[2]["mouse"], "left");
    // The press was 9 pixels above the bottom of a screen 769 high, which is 769 - 9 = 760 from
    // the top.
    EXPECT_DOUBLE_EQ(list[2]["y"].get<double>(), 760.0 / 769) << "fractions from the top-left, y down";
}

TEST_F(ScriptInputTest, TheControlsKeysAreWrittenAsTheControlsAndTheGamepadIsLeftOut) {
    // A key that works a control is recorded as the control, so the entry has "control" and no
    // "key".
    const std::optional<ScriptEvent> right = scriptEventOf(InputEvent::keyEvent(KeyCode::RightArrow, true), 1.0);
    ASSERT_TRUE(right);
    EXPECT_EQ(toJson(*right), Json::parse(R"({"t": 1.0, "do": "press", "control": "right"})"));
    const std::optional<ScriptEvent> rockets = scriptEventOf(InputEvent::keyEvent(KeyCode::Space, false), 2.0);
    ASSERT_TRUE(rockets);
    EXPECT_EQ(toJson(*rockets)["control"], "rockets");
    // scriptEventOf returns an empty optional for gamepad input, so a caller must check the result
    // before using it.
    EXPECT_FALSE(scriptEventOf(InputEvent::gamepadButton(GamepadButton::South, true), 1.0));
    EXPECT_FALSE(scriptEventOf(InputEvent::gamepadAxis(GamepadAxis::LeftX, 0.5f), 1.0));
}

TEST_F(ScriptInputTest, ATapAtAPointLandsThereFromTheTopLeft) {
    const Script script = Script::parse(R"({"events": [{"t": 1, "do": "tap", "x": 0.5, "y": 0.8}]})", "s.json");
    ASSERT_EQ(script.events().size(), 1u);
    EXPECT_EQ(script.events()[0].x, 0.5);
    EXPECT_EQ(script.events()[0].y, 0.8);
    // x is 0.5 * 1366 = 683. y turns over: 0.8 down from the top is 0.2 up from the bottom, 0.2 *
    // 769 = 153.8. The comparison allows for rounding, because 1 - 0.8 is not exactly 0.2 in
    // binary.
    const Vector2 at = screenPixelsOf(0.5, 0.8);
    EXPECT_FLOAT_EQ(at.x, 683.0f);
    EXPECT_FLOAT_EQ(at.y, 769.0f * 0.2f) << "y down on the screen, the input system counts from the bottom";
}

TEST_F(ScriptInputTest, EveryProblemOfARawInputEntryIsNamed) {
    struct Case {
        const char* what;
        std::string entry;
        std::string message;
    };
    // Messages are compared whole, so a change of wording in the parser has to be made here too. A
    // problem with one field is named as events[0].field, while a clash between fields, such as a
    // control and a key together, is named as events[0] alone. For half a point the missing
    // coordinate is the one named: only x given reports y, and only y given reports x.
    const std::vector<Case> cases = {
        {"unknown key", R"({"t": 1, "do": "press", "key": "Hyper"})",
         R"(s.json: events[0].key: unknown key "Hyper" (a key's name: "Escape", "A", "Return", ...))"},
        {"key on a tap", R"({"t": 1, "do": "tap", "key": "A"})", "s.json: events[0].key: tap takes no key"},
        {"two things at once", R"({"t": 1, "do": "press", "control": "left", "key": "A"})",
         "s.json: events[0]: press works one thing: a control, a key, a finger or a mouse button"},
        {"negative finger", R"({"t": 1, "do": "press", "finger": -1, "x": 0, "y": 0})",
         "s.json: events[0].finger: must be a finger's number (0 or more), not -1"},
        {"finger without a point", R"({"t": 1, "do": "release", "finger": 0, "x": 0.5})",
         "s.json: events[0].y: missing; release of a finger or the mouse needs both x and y"},
        {"point off the screen", R"({"t": 1, "do": "move", "x": 1.5, "y": 0})",
         "s.json: events[0].x: must be a fraction of the screen from 0 to 1, not 1.5"},
        {"unknown mouse button", R"({"t": 1, "do": "press", "mouse": "side", "x": 0, "y": 0})",
         R"(s.json: events[0].mouse: unknown mouse button "side" (left, right, middle))"},
        {"a tap at half a point", R"({"t": 1, "do": "tap", "y": 0.5})",
         "s.json: events[0].x: missing; a tap's point needs both x and y"},
        {"scroll without movement", R"({"t": 1, "do": "scroll"})",
         "s.json: events[0].dy: missing; scroll needs dx or dy"},
        {"wheel too far", R"({"t": 1, "do": "scroll", "dy": 1e9})",
         "s.json: events[0].dy: must be the wheel's movement, a number from -1000 to 1000, not 1000000000.0"},
        {"point on a named action", R"({"t": 1, "do": "pause", "x": 0.5})",
         "s.json: events[0].x: pause takes no point; only tap does (and a finger's or the mouse's press, release and "
         "move)"},
        {"mouse without a point", R"({"t": 1, "do": "press", "mouse": "left"})",
         "s.json: events[0].x: missing; press of a finger or the mouse needs a point (x and y)"},
        {"press of nothing", R"({"t": 1, "do": "press"})",
         "s.json: events[0].control: missing; press needs a control (left, right, rockets), or a key, finger or "
         "mouse button"},
    };
    for (const Case& c : cases) {
        // Puts the label of the case into a failure's output, since one loop runs the whole table
        // and the line number would not tell which entry failed.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(problemsOf(c.entry), c.message);
    }
}

}  // namespace
}  // namespace gr
