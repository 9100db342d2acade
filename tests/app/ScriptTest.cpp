/*
 * Turns script text into timed events and pins down how mistakes in it are reported. Good scripts
 * go through Script::parse and their events are compared field by field. Faulty ones go through
 * problemsOf, which hands back the text of the thrown ScriptError, so the exact wording is under
 * test and rewording a message in the parser means changing it here too. Expected messages start
 * with the file name, and those about a field go on with its path, such as events[1].t. The tests
 * share no state, and the one for Script::load needs a file that does not exist.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Script.h"

namespace gr {
namespace {

// Parses only for the error; the events are dropped. The name "s.json" is what the expected
// messages begin with. Text that parses gives "(no problem)", which matches none of them, so a
// mistake the parser lets through fails the comparison. An exception of another type is not caught
// here and fails the calling test.
std::string problemsOf(const std::string& text) {
    try {
        Script::parse(text, "s.json");
    } catch (const ScriptError& e) {
        return e.what();
    }
    return "(no problem)";
}

// Entries may share a time: two stand at 8 and two at 12, and they must come out in the order
// written. The release of "left" has no press before it, so the parser does not pair them up.
TEST(ScriptTest, ReadsEveryActionInTimeOrder) {
    const Script script = Script::parse(R"({ "events": [
        { "t": 0, "do": "tap" },
        { "t": 6.0, "do": "press", "control": "right" },
        { "t": 8, "do": "release", "control": "right" },
        { "t": 8, "do": "press", "control": "rockets" },
        { "t": 9.5, "do": "release", "control": "left" },
        { "t": 12, "do": "pause" }, { "t": 12, "do": "resume" }, { "t": 12.5, "do": "giveup" },
        { "t": 13, "do": "revive" }, { "t": 14, "do": "double" }, { "t": 15, "do": "next" } ] })",
                                        "s.json");
    const std::vector<ScriptEvent>& e = script.events();
    // Stops the test on a wrong count, because the lines below index both e and the eleven
    // expected actions.
    ASSERT_EQ(e.size(), 11u);
    const std::vector<ScriptAction> actions = {ScriptAction::Tap,    ScriptAction::Press,   ScriptAction::Release,
                                               ScriptAction::Press,  ScriptAction::Release, ScriptAction::Pause,
                                               ScriptAction::Resume, ScriptAction::GiveUp,  ScriptAction::Revive,
                                               ScriptAction::Double, ScriptAction::Next};
    for (std::size_t i = 0; i < e.size(); ++i) EXPECT_EQ(e[i].action, actions[i]) << i;
    EXPECT_DOUBLE_EQ(e[4].t, 9.5);
    EXPECT_EQ(e[1].control, ScriptControl::Right);
    EXPECT_EQ(e[3].control, ScriptControl::Rockets);
    EXPECT_EQ(e[4].control, ScriptControl::Left);
    // An entry without a control must leave the field unset, which differs from holding one of the
    // controls.
    EXPECT_FALSE(e[0].control);
    // An empty list is a valid script with nothing to do; a missing "events" key is an error, as
    // the cases further down show.
    EXPECT_TRUE(Script::parse(R"({"events": []})", "s.json").events().empty());
    // The upper limit itself is allowed: 7 * 24 * 3600 = 604800. The case with 604800.5 below
    // covers the other side.
    EXPECT_EQ(Script::parse(R"({"events": [{"t": 604800, "do": "tap"}]})", "s.json").events()[0].t, 604800.0)
        << "a week is the longest run";
    EXPECT_FALSE(e[0].x || e[0].y) << "a tap without a point is at the centre";
}

TEST(ScriptTest, ReadsMenuClicksAndTapsAtAPoint) {
    // The y of 1 is the very edge of the screen and must be accepted; 1.5 is refused in the cases
    // below. The button name has a space in it and must arrive whole.
    const Script script = Script::parse(R"({ "events": [
        { "t": 1, "do": "click", "button": "Buy Button" },
        { "t": 2, "do": "tap", "x": 0.25, "y": 1 } ] })",
                                        "s.json");
    const std::vector<ScriptEvent>& e = script.events();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].action, ScriptAction::Click);
    EXPECT_EQ(e[0].button, "Buy Button");
    // Checks the way back as well, from the enum value to the word a script uses.
    EXPECT_EQ(to_string(ScriptAction::Click), "click");
    EXPECT_EQ(e[1].x, 0.25);
    EXPECT_EQ(e[1].y, 1.0);
}

TEST(ScriptTest, EveryProblemNamesTheFileAndTheEntry) {
    // The order of the words matters, as they are compared as text. A new action in the parser
    // needs adding here and in AllProblemsAreListedTogether, which spells the list out again.
    const std::string actions =
        "(press, release, tap, pause, resume, giveup, next, revive, double, click, move, scroll, releaseall)";
    struct Case {
        // Only labels a failure; message is the beginning of the expected text, not necessarily
        // all of it.
        const char* what;
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"not JSON", "{\"events\": [\n  {\"t\": 1,, }", "s.json: syntax error at line 2, column 11"},
        {"a key twice", R"({"events": [{"t": 1, "t": 2, "do": "tap"}]})",
         "s.json: events[0].t: the key appears twice in the same object"},
        {"not an object", "[]", "s.json: a script is a JSON object with an \"events\" list, not []"},
        {"no events", R"({"evnts": []})",
         R"(s.json: events: missing; a script is {"events": [{"t": 0.5, "do": "tap"}, ...]})"},
        {"events not a list", R"({"events": {"t": 1}})", R"(s.json: events: must be a list of entries, not {"t":1})"},
        {"an entry not an object", R"({"events": ["tap"]})",
         R"(s.json: events[0]: must be an object with "t" and "do", not "tap")"},
        {"missing t", R"({"events": [{"do": "tap"}]})",
         "s.json: events[0].t: missing (seconds of unscaled time since the first scene loaded)"},
        {"t not a number", R"({"events": [{"t": "1", "do": "tap"}]})",
         R"(s.json: events[0].t: must be a number of seconds, not "1")"},
        {"negative t", R"({"events": [{"t": -0.5, "do": "tap"}]})",
         "s.json: events[0].t: -0.5 is negative; times count from 0"},
        {"t beyond any run", R"({"events": [{"t": 1e308, "do": "tap"}]})",
         "s.json: events[0].t: 1e+308 is beyond the longest run; times are 0 to 604800 seconds (a week)"},
        {"t just beyond a week", R"({"events": [{"t": 604800.5, "do": "tap"}]})",
         "s.json: events[0].t: 604800.5 is beyond the longest run; times are 0 to 604800 seconds (a week)"},
        {"t too large to read", R"({"events": [{"t": 0, "do": "tap"}, {"t": -1e400, "do": "tap"}]})",
         "s.json: events[1].t: -1e400 is too large a number"},
        {"out of order", R"({"events": [{"t": 5, "do": "tap"}, {"t": 3, "do": "tap"}]})",
         "s.json: events[1].t: 3 is earlier than the entry before it (5); list the entries in time order"},
        {"missing do", R"({"events": [{"t": 1}]})", "s.json: events[0].do: missing " + actions},
        {"unknown action", R"({"events": [{"t": 1, "do": "jump"}]})",
         "s.json: events[0].do: unknown action \"jump\" " + actions},
        {"unknown control", R"({"events": [{"t": 0, "do": "tap"}, {"t": 1, "do": "tap"}, {"t": 2, "do": "tap"},
                                           {"t": 3, "do": "press", "control": "up"}]})",
         R"(s.json: events[3].control: unknown control "up" (left, right, rockets))"},
        {"press without control", R"({"events": [{"t": 1, "do": "press"}]})",
         "s.json: events[0].control: missing; press needs a control (left, right, rockets)"},
        {"release without control", R"({"events": [{"t": 1, "do": "release"}]})",
         "s.json: events[0].control: missing; release needs a control (left, right, rockets)"},
        {"control where none is taken", R"({"events": [{"t": 1, "do": "tap", "control": "left"}]})",
         "s.json: events[0].control: tap takes no control"},
        {"unknown field", R"({"events": [{"t": 1, "do": "tap", "contol": "left"}]})",
         "s.json: events[0].contol: unknown field (t, do, control, button, key, finger, mouse, x, y, dx, dy)"},
        {"click without a button", R"({"events": [{"t": 1, "do": "click"}]})",
         "s.json: events[0].button: missing; click needs the object name or caption of a button"},
        {"click with an empty name", R"({"events": [{"t": 1, "do": "click", "button": ""}]})",
         R"(s.json: events[0].button: must be a button's object name or caption, not "")"},
        {"a button where none is taken", R"({"events": [{"t": 1, "do": "tap", "button": "Buy"}]})",
         "s.json: events[0].button: tap takes no button"},
        {"a point on a click", R"({"events": [{"t": 1, "do": "click", "button": "Buy", "x": 0.5, "y": 0.5}]})",
         "s.json: events[0].x: click takes no point; only tap does"},
        {"half a point", R"({"events": [{"t": 1, "do": "tap", "x": 0.5}]})",
         "s.json: events[0].y: missing; a tap's point needs both x and y"},
        {"a point off the screen", R"({"events": [{"t": 1, "do": "tap", "x": 0.5, "y": 1.5}]})",
         "s.json: events[0].y: must be a fraction of the screen from 0 to 1, not 1.5"},
        {"unknown top-level field", R"({"events": [], "speed": 2})", "s.json: speed: unknown field (events)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string problems = problemsOf(c.text);
        // With start position 0, rfind can match only at the very beginning, so this is a
        // starts-with test. Whatever the parser adds after the expected part is left free.
        EXPECT_EQ(problems.rfind(c.message, 0), 0u) << problems;
        // Several problems are joined by line breaks, so a break here means that one mistake set
        // off a second message.
        EXPECT_EQ(problems.find('\n'), std::string::npos) << "one problem, one line: " << problems;
    }
}

// The parser must carry on after a bad field and after a bad entry. Problems come in file order,
// entry by entry, and the whole text is compared, so a trailing line break would fail too.
TEST(ScriptTest, AllProblemsAreListedTogether) {
    EXPECT_EQ(problemsOf(R"({"events": [{"t": -1, "do": "fly"}, {"do": "press", "control": "up"}]})"),
              "s.json: events[0].t: -1 is negative; times count from 0\n"
              "s.json: events[0].do: unknown action \"fly\" (press, release, tap, pause, resume, giveup, next, "
              "revive, double, click, move, scroll, releaseall)\n"
              "s.json: events[1].t: missing (seconds of unscaled time since the first scene loaded)\n"
              "s.json: events[1].control: unknown control \"up\" (left, right, rockets)");
}

TEST(ScriptTest, AFileThatCannotBeReadIsNamed) {
    // Nothing creates this file; the test relies on the temporary folder not holding one of this
    // name.
    const std::filesystem::path missing = std::filesystem::temp_directory_path() / "gr-no-such-script.json";
    try {
        Script::load(missing);
        // Reached only if load returns normally. FAIL records the failure and leaves the test.
        FAIL() << "no error";
    } catch (const ScriptError& e) {
        // Here the message begins with the full path given to load, where parse uses the name
        // passed to it.
        EXPECT_EQ(std::string(e.what()), missing.string() + ": cannot read the script file");
    }
}

}  // namespace
}  // namespace gr
