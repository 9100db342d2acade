// The start-up load as the game runs it, with a data directory: a damaged
// save.db never stops the game or loses the damaged data, and content or a
// data directory that cannot be used stops it with a clear message.
#include "progress/ProgressStartup.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <regex>

#include "platform/save/SqliteSaveStore.h"
#include "progress/PlayerDataSaveType.h"
#include "progress/ProgressFixture.h"

namespace gr {
namespace {

namespace fs = std::filesystem;
using Manager = DataAndReferencesManager;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void writeAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct RunResult {
    int exitCode = -1;
    std::string output;
};

// Runs the game executable with `arguments`, stdout and stderr together.
RunResult runGame(const std::string& arguments) {
    const std::string command = std::string("'") + GR_BUILD_DIR + "/gravity-rover' " + arguments + " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) result.output += buffer.data();
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class ProgressStartupTest : public test::ManagerStaticsTest {
public:  // the damage table's lambdas use the helpers
    fs::path dbPath() const { return dir.path() / SqliteSaveStore::FILE_NAME; }
    std::string quoted(const fs::path& path) const { return "'" + path.string() + "'"; }
    std::string gameArguments() const {
        // The executable needs the whole built content (pictures and shaders too).
        return "--headless --frames 2 --content " + quoted(std::string(GR_BUILD_DIR) + "/content") + " --data-dir " +
               quoted(dir.path());
    }
    int start() {
        err.str("");
        return loadProgressAtStartup(test::fixtureRoot("minimal"), dir.path().string(), err);
    }

    // A save.db holding a player record with 120 coins and enough other keys
    // to span many pages.
    void writeSoundSave() {
        const auto content = test::loadMinimalContent();
        SqliteSaveStore store(dir.path());
        registerProgressSaveTypes(store, content, warnOnStderr);
        PlayerData data;
        data.setCoins(120);
        store.save(Manager::key, data);
        for (int i = 0; i < 200; ++i) store.save("filler" + std::to_string(i), std::string(500, 'x'));
    }

    // Names in the data directory that start with `prefix`.
    std::vector<fs::path> filesStartingWith(const std::string& prefix) const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
        return found;
    }

    test::TempDir dir;
    std::ostringstream err;
};

// How a save.db gets damaged, and where the damaged data must be found afterwards.
struct Damage {
    const char* label;
    std::function<void(ProgressStartupTest&)> apply;
    bool fileMovedAside;  // else the damaged record is kept under a key of its own
};

class DamagedSaveTest : public ProgressStartupTest {
protected:
    void SetUp() override {
        ProgressStartupTest::SetUp();
        damages = {
            {"random bytes",
             [](ProgressStartupTest& t) {
                 std::mt19937 rng(11);
                 std::string bytes(8192, '\0');
                 for (char& b : bytes) b = static_cast<char>(rng());
                 writeAll(t.dbPath(), bytes);
             },
             true},
            {"truncated file",
             [](ProgressStartupTest& t) {
                 t.writeSoundSave();
                 const std::string bytes = readAll(t.dbPath());
                 ASSERT_GT(bytes.size(), 40000u);
                 writeAll(t.dbPath(), bytes.substr(0, bytes.size() / 3));
             },
             true},
            {"kv value that is not JSON",
             [](ProgressStartupTest& t) {
                 t.writeSoundSave();
                 SqliteSaveStore(t.dir.path()).writeRaw(Manager::key, StoredValue{"PlayerData", "{\"coins\":12,"});
             },
             false},
        };
    }

    // Checks that the damaged data is kept: save.db's old bytes in a
    // save.db.corrupt-* file, or the old record under playerData.corrupt-*.
    void expectKeptAside(const Damage& damage, const std::string& before, const std::string& output) {
        if (damage.fileMovedAside) {
            const auto aside = filesStartingWith("save.db.corrupt-");
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(readAll(aside[0]), before) << "kept byte for byte";
            EXPECT_NE(output.find(aside[0].string()), std::string::npos) << output;
            return;
        }
        std::smatch key;
        ASSERT_TRUE(std::regex_search(output, key, std::regex(R"re(kept it as "(playerData\.corrupt-[0-9TZ]+)")re")))
            << output;
        SqliteSaveStore store(dir.path());
        EXPECT_EQ(store.readRaw(key[1].str()), (StoredValue{"PlayerData", "{\"coins\":12,"}));
        EXPECT_EQ(store.readRaw("filler7")->value, "\"" + std::string(500, 'x') + "\"") << "other keys untouched";
    }

    void clearDataDir() {
        for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
    }

    std::vector<Damage> damages;
};

TEST_F(ProgressStartupTest, FirstStartCreatesTheStoreAndASoundSaveLoadsBack) {
    ASSERT_EQ(start(), 0) << err.str();
    EXPECT_TRUE(fs::exists(dbPath()));
    Manager::EnsureVehicleWithRockets();
    Manager::AddCoins(35);
    Manager::unload();

    ASSERT_EQ(start(), 0) << err.str();
    EXPECT_EQ(Manager::playerData->Coins(), 35);
    EXPECT_EQ(Manager::playerData->EquippedVehicle(), Manager::content->find<VehicleProperties>("rover"));
    EXPECT_EQ(err.str(), "");
}

TEST_F(DamagedSaveTest, GameStartsWithAWarningAndTheDamageKeptAside) {
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.label);
        clearDataDir();
        damage.apply(*this);
        const std::string before = readAll(dbPath());
        Manager::unload();
        ASSERT_EQ(start(), 0) << err.str();
        EXPECT_EQ(Manager::playerData->Coins(), 0) << "a fresh record";
        EXPECT_NE(err.str().find("gravity-rover: warning: "), std::string::npos) << err.str();
        expectKeptAside(damage, before, err.str());
        Manager::unload();
        ASSERT_EQ(start(), 0);
        EXPECT_EQ(err.str(), "") << "the next start finds nothing wrong";
    }
}

TEST_F(DamagedSaveTest, GameExecutableStartsWithAWarningAndTheDamageKeptAside) {
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.label);
        clearDataDir();
        damage.apply(*this);
        const std::string before = readAll(dbPath());
        const RunResult run = runGame(gameArguments());
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("gravity-rover: warning: "), std::string::npos) << run.output;
        expectKeptAside(damage, before, run.output);
    }
}

TEST_F(ProgressStartupTest, UnusableContentOrDataDirectoryStopsTheStartClearly) {
    const fs::path notADir = dir.path() / "file";
    writeAll(notADir, "x");
    EXPECT_EQ(loadProgressAtStartup(test::fixtureRoot("minimal"), notADir.string(), err), 1);
    EXPECT_NE(err.str().find("gravity-rover: error: cannot start: "), std::string::npos) << err.str();
    EXPECT_NE(err.str().find(notADir.string()), std::string::npos) << err.str();
    EXPECT_EQ(Manager::playerData, nullptr);

    const fs::path brokenContent = dir.path() / "content";
    fs::copy(test::fixtureRoot("minimal"), brokenContent, fs::copy_options::recursive);
    writeAll(brokenContent / "database.json", "{ \"vehicles\": ");
    err.str("");
    EXPECT_EQ(loadProgressAtStartup(brokenContent, dir.path().string(), err), 1);
    EXPECT_NE(err.str().find("database.json: "), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(dbPath())) << "nothing is opened with broken content";

    // The executable gets the whole built content with the same broken database.
    const fs::path brokenGameContent = dir.path() / "game-content";
    fs::copy(fs::path(GR_BUILD_DIR) / "content", brokenGameContent, fs::copy_options::recursive);
    writeAll(brokenGameContent / "database.json", "{ \"vehicles\": ");
    const RunResult run =
        runGame("--headless --content " + quoted(brokenGameContent) + " --data-dir " + quoted(dir.path()));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("cannot start"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace gr
