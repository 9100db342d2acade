// The tutorial in the running game (`gravity-rover` started as a player
// starts it): the first hint shows once and, recorded in save.db, not again
// when the game is started anew on the same save; --skip-tutorial shows and
// saves nothing. The first hint is drawn offscreen at the two phone shapes
// (tutorial-first-hint-1920x1080.png, tutorial-first-hint-2400x1080.png in
// the build folder) for a look.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "content/JsonDocument.h"
#include "platform/graphics/Image.h"

namespace gr {
namespace {

namespace fs = std::filesystem;

class TutorialRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("gr-tutorial-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));  // test runs of other checkouts may share the folder
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Two taps skip the preview; the game starts a moment later.
        std::ofstream(dir_ / "taps.json")
            << R"({ "events": [ { "t": 0.5, "do": "tap" }, { "t": 1.0, "do": "tap" } ] })";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // One start of the game on level 1 for `frames` frames; its report.
    Json play(const std::string& data, const std::string& extra = "--headless", int frames = 180) const {
        const fs::path report = dir_ / "report.json";
        fs::remove(report);
        const std::string command = (fs::path(GR_BUILD_DIR) / "gravity-rover").string() + " " + extra +
                                    " --level 1 --frames " + std::to_string(frames) + " --script " +
                                    (dir_ / "taps.json").string() + " --data-dir " + (dir_ / data).string() +
                                    " --report " + report.string() + " >" + (dir_ / "err.txt").string() + " 2>&1";
        const int status = std::system(command.c_str());
        if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            std::ifstream err(dir_ / "err.txt");
            ADD_FAILURE() << command << " exited with " << status << ":\n" << err.rdbuf();
        }
        std::ifstream in(report);
        return in ? Json::parse(in) : Json();
    }
    static Json hints(const Json& report) { return report.value("tutorial", Json::array()); }
    static bool showed(const Json& report, const char* hint) {
        for (const Json& h : hints(report)) {
            if (h["hint"] == hint) return true;
        }
        return false;
    }
    // The game froze in the frame it started.
    static bool frozeAtStart(const Json& report) {
        double start = -1;
        for (const Json& e : report["events"]) {
            if (e["name"] == "OnGameStart") start = e["t"].get<double>();
            if (e["name"] == "OnGameFreezed" && e["args"][0] == true && e["t"].get<double>() == start) return true;
        }
        return false;
    }

    fs::path dir_;
};

TEST_F(TutorialRunTest, TheFirstHintShowsOnceAndNotAgainAfterARestartOnTheSameSave) {
    const Json first = play("data");
    ASSERT_EQ(hints(first).size(), 1u) << first.dump(1);
    EXPECT_EQ(hints(first)[0]["hint"], "hint-game-start");
    EXPECT_TRUE(frozeAtStart(first)) << "the card holds the game";

    const Json again = play("data");
    EXPECT_FALSE(showed(again, "hint-game-start")) << again.dump(1);
    EXPECT_FALSE(frozeAtStart(again)) << "the game just plays";
    // Playing on, the rover picks up its first coin: the next hint.
    EXPECT_TRUE(showed(again, "hint-coins")) << again.dump(1);
}

TEST_F(TutorialRunTest, SkippingTheTutorialShowsNothingAndSavesNothing) {
    const Json skipped = play("data", "--headless --skip-tutorial");
    EXPECT_TRUE(hints(skipped).empty()) << skipped.dump(1);
    EXPECT_GE(skipped["counters"]["coins"].get<int>(), 1) << "the run went past the coin hint's occasion";
    EXPECT_FALSE(frozeAtStart(skipped));

    const Json later = play("data");
    ASSERT_EQ(hints(later).size(), 1u) << "the skipped run kept no hint as shown: " << later.dump(1);
    EXPECT_EQ(hints(later)[0]["hint"], "hint-game-start");
}

// A headless run that nobody plays on (its script done, no frame limit)
// would wait at an open hint for ever: it stops, saying why and what to do.
TEST_F(TutorialRunTest, AHeadlessRunLeftAtAHintStopsWithAWarning) {
    const fs::path report = dir_ / "report.json";
    const std::string command = (fs::path(GR_BUILD_DIR) / "gravity-rover").string() +
                                " --headless --level 1 --script " + (dir_ / "taps.json").string() + " --data-dir " +
                                (dir_ / "data").string() + " --report " + report.string() + " 2>" +
                                (dir_ / "err.txt").string();
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream err(dir_ / "err.txt");
    const std::string text((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("the run stops at the tutorial hint \"hint-game-start\""), std::string::npos) << text;
    EXPECT_NE(text.find("--skip-tutorial"), std::string::npos) << text;
    std::ifstream in(report);
    const Json r = Json::parse(in);
    EXPECT_NEAR(r["unscaledTime"].get<double>(), 1.0 + 10.0, 0.1) << "ten seconds at the card";
    EXPECT_EQ(r.value("ended", false), false);
}

class TutorialPictureTest : public TutorialRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(TutorialPictureTest, TheFirstHintIsDrawnOverTheLevel) {
    const int width = GetParam();
    const fs::path shot = fs::path(GR_BUILD_DIR) / ("tutorial-first-hint-" + std::to_string(width) + "x1080.png");
    fs::remove(shot);
    // The card opens in the frame the game starts (the 61st).
    const Json report =
        play("data", "--width " + std::to_string(width) + " --height 1080 --screenshot " + shot.string(), 66);
    ASSERT_EQ(hints(report).size(), 1u) << report.dump(1);
    if (!fs::exists(shot)) GTEST_SKIP() << "no offscreen window here";
    const Image picture = Image::load(shot);
    ASSERT_EQ(picture.width(), width);
    // The card sits in the middle; its green GOT IT button at its lower right.
    const Color button = picture.getPixel(width / 2 + 554, 802);
    EXPECT_GT(button.g, 0.6f);
    EXPECT_GT(button.g, button.r + 0.2f);
    EXPECT_GT(button.g, button.b + 0.2f);
    // Its heading is the gold of the game's titles, to the right of the picture.
    bool gold = false;
    for (int x = width / 2 - 60; x < width / 2 + 200 && !gold; ++x) {
        const Color c = picture.getPixel(x, 272);
        gold = c.r > 0.85f && c.g > 0.7f && c.b < 0.45f;
    }
    EXPECT_TRUE(gold) << "the hint's heading";
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, TutorialPictureTest, ::testing::Values(1920, 2400));

}  // namespace
}  // namespace gr
