#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace gr {
namespace {

CommandLineResult parse(std::vector<std::string> args) {
    args.insert(args.begin(), "gravity-rover");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLineTest, ReadsTheOptions) {
    const CommandLineResult r = parse({"--headless", "--frames", "120", "--seed", "7", "--width", "320", "--height",
                                       "200", "--content", "/tmp/c", "--data-dir", "/tmp/d", "--fullscreen"});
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

    const CommandLineResult defaults = parse({});
    ASSERT_TRUE(defaults.options);
    EXPECT_FALSE(defaults.options->headless);
    EXPECT_FALSE(defaults.options->seed);
    EXPECT_EQ(defaults.options->width, 1280);

    const CommandLineResult timed = parse({"--seconds", "2.5", "--screenshot", "a.png", "--level", "3"});
    ASSERT_TRUE(timed.options);
    EXPECT_DOUBLE_EQ(*timed.options->seconds, 2.5);
    EXPECT_EQ(timed.options->screenshot, "a.png");
    EXPECT_EQ(timed.options->level, 3);
}

TEST(CommandLineTest, HelpAndVersionExitCleanly) {
    const CommandLineResult help = parse({"--help"});
    EXPECT_FALSE(help.options);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    EXPECT_NE(help.out.find("--screenshot"), std::string::npos);
    const CommandLineResult version = parse({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("gravity-rover ") + GR_VERSION + "\n");
}

TEST(CommandLineTest, ABadCommandLinePrintsTheProblemAndTheUsageAndExitsWith2) {
    const std::vector<std::vector<std::string>> bad = {
        {"--fly"},           {"--frames"},
        {"--frames", "0"},   {"--frames", "ten"},
        {"--seconds", "-1"}, {"--frames", "5", "--seconds", "1"},
        {"--width", "0"},    {"--level", "0"},
        {"--seed", "x"},     {"--headless", "--screenshot", "a.png"},
        {"stray"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args.front());
        const CommandLineResult r = parse(args);
        EXPECT_FALSE(r.options);
        EXPECT_EQ(r.exitCode, EXIT_USAGE);
        EXPECT_EQ(r.err.rfind("gravity-rover: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("Usage"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

}  // namespace
}  // namespace gr
