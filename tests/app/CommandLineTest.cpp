/*
 * Checks how the command line becomes either a set of options or a text with an exit code. The
 * tests build their arguments through one helper and look at the result: options when the line is
 * accepted, otherwise help or version text in out, or a problem followed by the usage in err.
 * Limits are tried from both sides, with values just outside in the table of bad lines and the
 * limits themselves in the last test. Levels are checked in two steps: the parser wants a number,
 * and levelCheckMessage compares it with the number of levels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace gr {
namespace {

// Takes the arguments by value so that it can put the program name in front. The pointers are
// collected only after that insertion, which may move the strings. They die with this function, so
// the result must not point into them. No null pointer ends the array, so the parser has to go by
// the count.
CommandLineResult parse(std::vector<std::string> args) {
    args.insert(args.begin(), "gravity-rover");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLineTest, ReadsTheOptions) {
    const CommandLineResult r =
        parse({"--headless", "--frames", "120", "--seed", "7", "--width", "320", "--height", "200", "--content",
               "/tmp/c", "--data-dir", "/tmp/d", "--fullscreen", "--skip-tutorial"});
    // Stops the test here on failure, because the next line dereferences the optional.
    ASSERT_TRUE(r.options);
    const Options& o = *r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120);
    EXPECT_FALSE(o.seconds);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.width, 320);
    EXPECT_EQ(o.height, 200);
    EXPECT_EQ(o.contentDir, "/tmp/c");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_TRUE(o.fullscreen);
    EXPECT_TRUE(o.skipTutorial);

    const CommandLineResult defaults = parse({});
    ASSERT_TRUE(defaults.options);
    EXPECT_FALSE(defaults.options->headless);
    // An unset seed stays distinguishable from seed 0.
    EXPECT_FALSE(defaults.options->seed);
    EXPECT_EQ(defaults.options->width, 1280);
    EXPECT_EQ(defaults.options->ads, "house") << "the game's own ads unless told otherwise";
    EXPECT_EQ(parse({"--ads", "none"}).options->ads, "none");
    EXPECT_FALSE(defaults.options->skipTutorial) << "a player sees the hints";

    // A screenshot is accepted in a windowed run; together with --headless it is among the bad
    // lines below.
    const CommandLineResult timed = parse({"--seconds", "2.5", "--screenshot", "a.png", "--level", "3"});
    ASSERT_TRUE(timed.options);
    EXPECT_DOUBLE_EQ(*timed.options->seconds, 2.5);
    EXPECT_EQ(timed.options->screenshot, "a.png");
    EXPECT_EQ(timed.options->level, 3);
}

TEST(CommandLineTest, HelpAndVersionExitCleanly) {
    const CommandLineResult help = parse({"--help"});
    // No options together with exit code 0 means there is nothing to run and nothing went wrong.
    EXPECT_FALSE(help.options);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    EXPECT_NE(help.out.find("--screenshot"), std::string::npos);
    const CommandLineResult version = parse({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("gravity-rover ") + GR_VERSION + "\n");
}

TEST(CommandLineTest, ABadCommandLinePrintsTheProblemAndTheUsageAndExitsWith2) {
    struct Case {
        std::vector<std::string> args;
        // When empty, the wording is not compared, and only the prefix, the usage and the exit
        // code are checked.
        std::string problem;  // the first line, after "gravity-rover: "
    };
    // 604800 seconds at 60 frames each make 36288000, so both run lengths have the same limit.
    const std::string week = "give a whole number of frames from 1 to 36288000 (a week at 60 frames a second)";
    const std::string seconds =
        "is not a run length; give a number of seconds above 0 and up to 604800 seconds (a week)";
    const std::string seeds = "is not a seed; seeds are whole numbers from 0 to 18446744073709551615";
    // Several rows sit one step outside a limit, such as 36288001 frames, a height of 16385 and a
    // seed of 2 to the power 64. The nan row matters because nan compares false with every number,
    // so a check that only rejects values too low or too high would let it through.
    const std::vector<Case> bad = {
        {{"--fly"}, ""},
        {{"--frames"}, ""},
        {{"--frames", "0"}, "--frames: 0 is not a frame count; " + week},
        {{"--frames", "ten"}, "--frames: ten is not a frame count; " + week},
        {{"--frames", "1e30"}, "--frames: 1e30 is not a frame count; " + week},
        {{"--frames", "36288001"}, "--frames: 36288001 is not a frame count; " + week},
        {{"--seconds", "-1"}, "--seconds: -1 " + seconds},
        {{"--seconds", "0"}, "--seconds: 0 " + seconds},
        {{"--seconds", "nan"}, "--seconds: nan " + seconds},
        {{"--seconds", "inf"}, "--seconds: inf " + seconds},
        {{"--seconds", "1e308"}, "--seconds: 1e308 " + seconds},
        {{"--frames", "5", "--seconds", "1"}, ""},
        {{"--width", "0"}, "--width: 0 is not a window width; give 1 to 16384 pixels"},
        {{"--height", "16385"}, "--height: 16385 is not a window height; give 1 to 16384 pixels"},
        {{"--level", "x"}, "--level: x is not a level; levels are whole numbers from 1"},
        {{"--level", "1.5"}, "--level: 1.5 is not a level; levels are whole numbers from 1"},
        {{"--seed", "x"}, "--seed: x " + seeds},
        {{"--seed", "-1"}, "--seed: -1 " + seeds},
        {{"--seed", "18446744073709551616"}, "--seed: 18446744073709551616 " + seeds},
        {{"--data-dir", ""}, "--data-dir: an empty name is no place; leave the option out for the usual save folder"},
        {{"--report", ""}, "--report: an empty name is no place; leave the option out for a run without a report"},
        {{"--headless", "--screenshot", "a.png"}, ""},
        {{"stray"}, ""},
        {{"--ads", "tv"}, "--ads: tv is not an ad provider; give house or none"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
        const CommandLineResult r = parse(c.args);
        EXPECT_FALSE(r.options);
        EXPECT_EQ(r.exitCode, EXIT_USAGE);
        // A find from the back limited to position 0 matches only at the start, so this tests the
        // prefix.
        EXPECT_EQ(r.err.rfind("gravity-rover: ", 0), 0u) << r.err;
        if (!c.problem.empty()) {
            // Only the first line is compared, since the usage text follows it.
            EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "gravity-rover: " + c.problem);
        }
        EXPECT_NE(r.err.find("Usage"), std::string::npos) << r.err;
        // Problems go to err alone, so out stays free of them.
        EXPECT_TRUE(r.out.empty());
    }
}

TEST(CommandLineTest, TheBoundsThemselvesAreTakenAndTheLevelIsCheckedAgainstTheContent) {
    // The seed is the largest 64-bit unsigned value, which a signed or floating-point conversion
    // on the way would not preserve.
    const CommandLineResult r =
        parse({"--frames", "36288000", "--seed", "18446744073709551615", "--level", "0", "--width", "16384"});
    ASSERT_TRUE(r.options) << r.err;
    EXPECT_EQ(r.options->frames, 36288000);
    EXPECT_EQ(r.options->seed, 18446744073709551615u);
    EXPECT_EQ(r.options->level, 0) << "whether a level exists is the content's to say";
    EXPECT_TRUE(parse({"--seconds", "604800"}).options);
    // Less than one frame at 60 a second, yet accepted, since the rule is only that the length is
    // above 0.
    EXPECT_TRUE(parse({"--seconds", "0.01"}).options);

    // The second argument is the number of levels, and an empty message means the level exists.
    // Both ends of the range are valid: 1 and 12 of 12.
    EXPECT_EQ(levelCheckMessage(1, 12), "");
    EXPECT_EQ(levelCheckMessage(12, 12), "");
    EXPECT_EQ(levelCheckMessage(0, 12), "--level: 0 is not a level; levels are 1 to 12");
    EXPECT_EQ(levelCheckMessage(13, 12), "--level: 13 is not a level; levels are 1 to 12");
    EXPECT_EQ(levelCheckMessage(-2, 12), "--level: -2 is not a level; levels are 1 to 12");
    // Content without levels has its own wording, as a range of 1 to 0 would make no sense.
    EXPECT_EQ(levelCheckMessage(1, 0), "--level: 1 is not a level; the content has no levels");
}

}  // namespace
}  // namespace gr
