// Runs the built gravity-rover program the way players and CI do.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/graphics/Image.h"

namespace gr {
namespace {

namespace fs = std::filesystem;

// Both the program and its content are looked up below this folder, so they must be built before
// these tests run.
const fs::path BUILD = GR_BUILD_DIR;

// The exit code stays -1 unless the command ended normally, so a run that never gave a code can't
// pass for a success.
struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A file that can't be opened gives an empty string, not an error.
std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test its own folder, named after the test and the process. Every run() in a test
// shares that folder: the save under data carries over from one run to the next, while out.txt and
// err.txt are overwritten, which is why their text is copied into the returned ProgramRun.
class GameExecutableTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("gr-exe-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));  // test runs of other checkouts may share the folder
        // A killed run with the same process id may have left its folder behind; a save in it
        // would change what the program does.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // Removing the tree deletes symlinks themselves and doesn't follow them, so the built content
    // a test links to survives.
    void TearDown() override { fs::remove_all(dir); }

    // `env` goes before the program (e.g. "SDL_VIDEODRIVER=offscreen"); the
    // save file goes to the test's own folder.
    ProgramRun run(const std::string& args, const std::string& env = "SDL_VIDEODRIVER=offscreen") const {
        // The caller's `env` comes first because it may hold -u options, which the env tool
        // accepts only before the first NAME=value. The shell splits the line at spaces, so `args`
        // can carry several options, but the paths put in here must contain no space.
        const std::string command = "env " + env + " XDG_DATA_HOME=" + (dir / "data").string() + " " +
                                    (BUILD / "gravity-rover").string() + " " + args + " >" +
                                    (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string();
        // Waits for the program to end, so both output files are complete when they are read.
        const int status = std::system(command.c_str());
        ProgramRun r;
        // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as
        // 512, and WEXITSTATUS turns it back into 2.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = slurp(dir / "out.txt");
        r.err = slurp(dir / "err.txt");
        return r;
    }
    fs::path dir;
};

TEST_F(GameExecutableTest, HeadlessRunStopsAfterItsFramesOrSeconds) {
    for (const char* limit : {"--frames 30", "--seconds 0.5"}) {
        SCOPED_TRACE(limit);
        // Replaces the default offscreen driver and unsets the display variables, so the run can't
        // lean on the desktop of whoever starts the tests.
        const ProgramRun r =
            run(std::string("--headless ") + limit, "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(GameExecutableTest, OffscreenScreenshotShowsTheTestScene) {
    const fs::path shot = dir / "shot.png";
    const ProgramRun r = run("--scene ArtTest --frames 40 --width 320 --height 180 --screenshot " + shot.string());
    // Stops here on failure, since there may be no screenshot to load.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Image image = Image::load(shot);
    EXPECT_EQ(image.width(), 320);
    EXPECT_EQ(image.height(), 180);
    // A picture, not a cleared screen: many colours, and the glowing diamond
    // (cyan-white) near the middle.
    std::set<std::uint32_t> colours;
    bool cyanNearTheMiddle = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const Color c = image.getPixel(x, y);
            // Packs each channel into 5 bits, rounding down: (0.5, 1, 1) becomes 15, 31, 31,
            // stored as 16383. Nearly equal shades fall together, so the count below needs clearly
            // different colours.
            colours.insert(static_cast<std::uint32_t>(c.r * 31) << 10 | static_cast<std::uint32_t>(c.g * 31) << 5 |
                           static_cast<std::uint32_t>(c.b * 31));
            // The upper limit on red keeps plain white from counting. The box is in pixels of the
            // 320 by 180 picture, whose centre is (160, 90), so it must change along with the size
            // asked for above.
            if (x > 150 && x < 200 && y > 50 && y < 110 && c.b > 0.8f && c.g > 0.7f && c.r < 0.8f) {
                cyanNearTheMiddle = true;
            }
        }
    }
    EXPECT_GT(colours.size(), 200u);
    EXPECT_TRUE(cyanNearTheMiddle);
}

TEST_F(GameExecutableTest, SceneStartsANamedSceneAndAnUnknownOneIsNamed) {
    const ProgramRun widgets = run("--headless --frames 5 --scene ui-test", "-u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(widgets.exitCode, 0) << widgets.err;
    const ProgramRun unknown = run("--headless --frames 5 --scene Hme", "-u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.err.find("--scene Hme: there is no such scene (scenes: "), std::string::npos) << unknown.err;
    // Matches one unbroken piece of the list, so the order of these names counts too, and the last
    // comma requires another name after Level.
    EXPECT_NE(unknown.err.find("Home, LevelSelect, VehicleSelect, RocketSelect, Settings, Level,"), std::string::npos)
        << "every screen a player can start in is named: " << unknown.err;
}

TEST_F(GameExecutableTest, WithoutADisplayItSaysSoAndNamesHeadless) {
    const ProgramRun r = run("--frames 1", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    // Nothing was saved: the window is opened before the save is.
    EXPECT_FALSE(fs::exists(dir / "data" / "gravity-rover" / "save.db"));
}

TEST_F(GameExecutableTest, WithoutASoundCardAWindowedRunPlaysSilentlyAfterOneWarning) {
    // SDL's dummy driver has no card; a driver that is not there is like a machine without one.
    for (const char* driver : {"dummy", "no-such-driver"}) {
        SCOPED_TRACE(driver);
        const ProgramRun r = run("--level 1 --frames 90 --width 320 --height 180",
                                 std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=") + driver);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // rfind with position 0 looks only at the start of the text, so the warning must come
        // before any other output.
        EXPECT_EQ(r.err.rfind("gravity-rover: warning: no sound (audio device: ", 0), 0u) << r.err;
        // One line break in the whole error output: the warning isn't repeated over the 90 frames
        // and nothing else is reported.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("the game plays silently"), std::string::npos) << r.err;
    }
}

TEST_F(GameExecutableTest, LogStartupSaysOnceHowLongTheStartTookToTheFirstFrame) {
    struct Case {
        const char* args;
        const char* env;
        const char* line;
    };
    const Case cases[] = {
        {"--frames 3 --width 320 --height 180", "SDL_VIDEODRIVER=offscreen", "gravity-rover: first frame shown "},
        {"--headless --frames 3", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
         "gravity-rover: first frame done "},
    };
    for (const Case& c : cases) {
        const ProgramRun r = run(std::string(c.args) + " --log-startup", c.env);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto at = r.err.find(c.line);
        ASSERT_NE(at, std::string::npos) << r.err;
        // Searches on from behind the first match, and for the shorter text, so a second report in
        // either wording fails.
        EXPECT_EQ(r.err.find("first frame", at + std::strlen(c.line)), std::string::npos) << "once: " << r.err;
        // The number follows the matched text directly. strtod gives 0 when it finds none, so the
        // check below also catches a missing time.
        const double seconds = std::strtod(r.err.c_str() + at + std::strlen(c.line), nullptr);
        EXPECT_GT(seconds, 0.0) << r.err;
        EXPECT_NE(r.err.find(" s after the start (steady clock "), std::string::npos) << r.err;
    }
    EXPECT_EQ(run("--headless --frames 3", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER").err, "")
        << "silent without the flag";
}

TEST_F(GameExecutableTest, BadOptionsExitWith2AndTheUsage) {
    const ProgramRun r = run("--frames zero");
    // A command line that can't be understood gives 2, while a start that fails on an unknown
    // scene or broken content gives 1.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("Usage"), std::string::npos) << r.err;
    const ProgramRun help = run("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--seed"), std::string::npos);
    EXPECT_NE(help.out.find("Keys: Left/A and Right/D drive"), std::string::npos) << help.out;
}

TEST_F(GameExecutableTest, ABrokenPictureStopsTheStartNamingTheFile) {
    // The built content but for one unreadable picture.
    const fs::path content = dir / "content";
    // art must be a real folder, with its files linked one by one, so that a single picture can
    // differ. The first loop skips it because creating a link where something already exists
    // throws.
    fs::create_directories(content / "art");
    for (const auto& entry : fs::directory_iterator(BUILD / "content")) {
        if (entry.path().filename() != "art") fs::create_symlink(entry.path(), content / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(BUILD / "content" / "art")) {
        if (entry.path().filename() != "diamond.png") {
            fs::create_symlink(entry.path(), content / "art" / entry.path().filename());
        }
    }
    // diamond.png was left out of the links above; writing through a link would overwrite the
    // built picture. The unnamed stream closes at the end of this statement, so the text is on
    // disk before the program starts.
    std::ofstream(content / "art" / "diamond.png") << "not a png";
    const ProgramRun r = run("--frames 1 --content " + content.string());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("art/diamond.png: not a readable picture"), std::string::npos) << r.err;

    // Headless, content without pictures (only their description, which
    // templates and sizes need) is fine; pictures that are there must be sound.
    const fs::path noArt = dir / "no-art";
    fs::create_directories(noArt / "art");
    for (const auto& entry : fs::directory_iterator(BUILD / "content")) {
        if (entry.path().filename() != "art") fs::create_symlink(entry.path(), noArt / entry.path().filename());
    }
    fs::create_symlink(BUILD / "content" / "art" / "sprites.json", noArt / "art" / "sprites.json");
    EXPECT_EQ(run("--headless --frames 1 --content " + noArt.string()).exitCode, 0);
    EXPECT_EQ(run("--headless --frames 1 --content " + content.string()).exitCode, 0) << "headless reads no picture";
    // Removes just the link to the built shaders folder. If it stayed, create_directories would
    // accept it as the folder and the broken JSON would land in the built content.
    fs::remove(content / "shaders");
    fs::create_directories(content / "shaders");
    std::ofstream(content / "shaders" / "shaders.json") << "{";
    const ProgramRun brokenShaders = run("--headless --frames 1 --content " + content.string());
    EXPECT_EQ(brokenShaders.exitCode, 1);
    EXPECT_NE(brokenShaders.err.find("shaders/shaders.json: not valid JSON"), std::string::npos) << brokenShaders.err;

    const ProgramRun missing = run("--headless --frames 1 --content " + (dir / "nowhere").string());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("nowhere: no content folder there"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace gr
