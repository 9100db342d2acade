// `gravity-rover --level N`: the game scene started from the command line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace gr {
namespace {

namespace fs = std::filesystem;

// How many levels the game ships: one file each in its content.
int shippedLevelCount() {
    // Counts only the `.json` files, so other files in the folder do not raise the number. The
    // tests below rely on the levels being numbered from 1 without gaps.
    int count = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(GR_SOURCE_DIR) / "content" / "levels"))
        if (entry.path().extension() == ".json") ++count;
    return count;
}

struct ProgramRun {
    // Stays -1 when the program did not exit by itself.
    int exitCode = -1;
    std::string err;
};

class LevelExecutableTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("gr-level-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));  // test runs of other checkouts may share the folder
        // Clears what an earlier run with the same test name and process id may have left behind.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The arguments go through the shell unquoted, so one string can carry several options. Runs
    // within a test share the data folder, while the error file is overwritten each time.
    ProgramRun run(const std::string& args) const {
        const std::string command = (fs::path(GR_BUILD_DIR) / "gravity-rover").string() +
                                    " --headless --skip-tutorial --data-dir " + (dir_ / "data").string() + " " + args +
                                    " 2>" + (dir_ / "err.txt").string();
        const int status = std::system(command.c_str());
        ProgramRun r;
        // `system` returns a wait status, not the exit code. A program ended by a signal gives -1,
        // which matches no expected code.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(dir_ / "err.txt");
        std::stringstream text;
        text << in.rdbuf();
        r.err = text.str();
        return r;
    }

    fs::path dir_;
};

TEST_F(LevelExecutableTest, EveryShippedLevelStartsAndRunsItsPreview) {
    for (int level = 1; level <= shippedLevelCount(); ++level) {
        // Names the level in a failure message.
        SCOPED_TRACE(level);
        const ProgramRun r = run("--level " + std::to_string(level) + " --frames 120");
        EXPECT_EQ(r.exitCode, 0) << r.err;
    }
}

TEST_F(LevelExecutableTest, ALevelTheGameDoesNotHaveIsRefusedBeforeAnythingRuns) {
    const std::string last = std::to_string(shippedLevelCount());
    const std::string beyond = std::to_string(shippedLevelCount() + 1);
    const ProgramRun r = run("--level " + beyond + " --frames 10");
    EXPECT_EQ(r.exitCode, 2) << "a bad command line";
    // The whole error output is compared, so any extra line printed there fails the test.
    EXPECT_EQ(r.err, "gravity-rover: --level: " + beyond + " is not a level; levels are 1 to " + last + "\n");
}

}  // namespace
}  // namespace gr
