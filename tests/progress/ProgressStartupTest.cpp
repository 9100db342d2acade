// The start-up load as the game runs it, with a data directory: a damaged
// save.db never stops the game or loses the damaged data, and content or a
// data directory that cannot be used stops it with a clear message.
#include "progress/ProgressStartup.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// Binary mode keeps the bytes exact, which the byte-for-byte comparisons below rely on. A file
// that cannot be opened reads as an empty string rather than an error.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// The temporary stream is destroyed at the end of the statement, so the bytes are flushed and the
// file is closed before the caller opens it again.
void writeAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct RunResult {
    // Stays -1 when the command could not be run at all, a value that no test here accepts.
    int exitCode = -1;
    std::string output;
};

// Runs the game executable with `arguments`, stdout and stderr together,
// through `launcher` when given (a command that runs it as another user).
RunResult runGame(const std::string& arguments, const std::string& launcher = "") {
    // The launcher is pasted directly before the quoted program path, so it must end in a space.
    // The arguments go to the shell as they stand, which is why callers quote their paths. The
    // redirection is needed because popen captures only stdout.
    const std::string command = launcher + "'" + GR_BUILD_DIR + "/gravity-rover' " + arguments + " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) result.output += buffer.data();
    // pclose gives a wait status, not an exit code. WEXITSTATUS means something only after a
    // normal exit, so any other ending is reported as -1.
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class ProgressStartupTest : public test::ManagerStaticsTest {
public:  // the damage table's lambdas use the helpers
    fs::path dbPath() const { return dir.path() / SqliteSaveStore::FILE_NAME; }
    std::string quoted(const fs::path& path) const { return "'" + path.string() + "'"; }
    std::string gameArguments() const {
        return "--headless --frames 1 --content " + quoted(test::fixtureRoot("minimal")) + " --data-dir " +
               quoted(dir.path());
    }
    // Empties the stream first, so that the text in it afterwards belongs to this start alone. The
    // load fills the manager's statics in this very process, so tests that start again call
    // Manager::unload() in between.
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
        // 200 values of 500 characters come to about 100,000 bytes, well over twenty pages of
        // 4096. The truncation case needs a file that long, and the index case needs the "filler"
        // keys.
        for (int i = 0; i < 200; ++i) store.save("filler" + std::to_string(i), std::string(500, 'x'));
    }

    // Names in the data directory that start with `prefix`.
    std::vector<fs::path> filesStartingWith(const std::string& prefix) const {
        // The rfind call with position 0 can match only at the start of the name, so it is a plain
        // prefix test. The order of the result is whatever the directory gives.
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
        return found;
    }

    test::TempDir dir;
    std::ostringstream err;
};

// Patches bytes of a file in place.
void patch(const fs::path& path, std::size_t offset, const std::string& bytes) {
    // The new bytes replace the same number of old ones, so the file keeps its length and later
    // offsets stay valid. The bounds check returns from this function only, not from the caller.
    std::string all = readAll(path);
    ASSERT_LE(offset + bytes.size(), all.size());
    all.replace(offset, bytes.size(), bytes);
    writeAll(path, all);
}

// Where the damaged data must be found after a start.
enum class Kept {
    FileAside,    // save.db's old bytes in save.db.corrupt-*
    RecordAside,  // the old record under playerData.corrupt-*
    MemberNamed,  // the record loads; the warning names the bad member
    RolledBack,   // nothing was damaged: an unfinished write is undone, quietly
};

// How a save.db gets damaged, and what the start that finds it must do.
struct Damage {
    const char* label;
    std::function<void(ProgressStartupTest&)> apply;
    Kept kept;
    // It is 120 where the player record can still be read despite the damage, and 0 where the
    // player begins afresh.
    std::int32_t coinsAfter;  // what the player has after the start
    const char* named = "";   // in the warning, for MemberNamed
};

// Holds one table of damages that two tests walk through: one calls the start-up load in this
// process, the other runs the real executable. A new kind of damage added to the table is covered
// by both.
class DamagedSaveTest : public ProgressStartupTest {
protected:
    void SetUp() override {
        ProgressStartupTest::SetUp();
        // A sound save's key index page: the third page of the file.
        const auto indexPage = [](ProgressStartupTest& t) {
            t.writeSoundSave();
            sqlite3* c = nullptr;
            sqlite3_open(t.dbPath().c_str(), &c);
            sqlite3_stmt* stmt = nullptr;
            // SQLite gives this name to the index it creates by itself for the primary key of kv.
            // Asking the schema for its root page avoids relying on a fixed position in the file.
            sqlite3_prepare_v2(c, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_kv_1'", -1, &stmt,
                               nullptr);
            // Page numbers in SQLite start at 1, so 0 can stand for "not found"; the case that
            // uses it asserts that the page is above 0.
            const int page = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
            // The statement has to be finalized before the close, since sqlite3_close refuses to
            // close a connection that still has one, and the file is patched next.
            sqlite3_finalize(stmt);
            sqlite3_close(c);
            return page;
        };
        damages = {
            {"random bytes",
             [](ProgressStartupTest& t) {
                 // The fixed seed makes the same "random" file on every run, so a failure can be
                 // repeated.
                 std::mt19937 rng(11);
                 std::string bytes(8192, '\0');
                 for (char& b : bytes) b = static_cast<char>(rng());
                 writeAll(t.dbPath(), bytes);
             },
             Kept::FileAside, 0},
            {"truncated file",
             [](ProgressStartupTest& t) {
                 t.writeSoundSave();
                 const std::string bytes = readAll(t.dbPath());
                 // With more than 40,000 bytes, the third that is kept is over 13,333 bytes. The
                 // header and the first three pages of 4096 survive, while pages that they refer
                 // to are gone.
                 ASSERT_GT(bytes.size(), 40000u);
                 writeAll(t.dbPath(), bytes.substr(0, bytes.size() / 3));
             },
             Kept::FileAside, 0},
            {"empty file", [](ProgressStartupTest& t) { writeAll(t.dbPath(), ""); }, Kept::FileAside, 0},
            {"schema format 5 in the header (\"unsupported file format\")",
             [](ProgressStartupTest& t) {
                 t.writeSoundSave();
                 // The length 4 must be given: built from the literal alone, the string would end
                 // at its first zero byte and nothing would be patched.
                 patch(t.dbPath(), 44, std::string("\0\0\0\5", 4));
             },
             Kept::FileAside, 0},
            {"write format 3 in the header (a file no writer may change)",
             [](ProgressStartupTest& t) {
                 t.writeSoundSave();
                 // Only the write version is raised and the read version next to it is left alone.
                 // SQLite can therefore still read the file, which is why the 120 coins are
                 // expected to survive.
                 patch(t.dbPath(), 18, "\3");
             },
             Kept::FileAside, 120},
            {"one byte of the key index changed (passes the quick check, fails the look-up)",
             [indexPage](ProgressStartupTest& t) {
                 // This helper also writes the sound save, so the case needs no call of its own
                 // for that.
                 const int page = indexPage(t);
                 ASSERT_GT(page, 0);
                 // The first key in the index ("filler0") becomes "gilgle0"-like: out of order and unmatched.
                 const std::string bytes = readAll(t.dbPath());
                 // Page p covers the bytes from (p - 1) * 4096 up to p * 4096, so page 3 runs from
                 // 8192 to 12288. Starting there, and checking the upper bound below, makes sure
                 // the index's copy of the key is changed and not the one in the table row.
                 const std::size_t at = bytes.find("filler0", static_cast<std::size_t>(page - 1) * 4096);
                 ASSERT_NE(at, std::string::npos);
                 ASSERT_LT(at, static_cast<std::size_t>(page) * 4096);
                 patch(t.dbPath(), at, "g");
             },
             Kept::FileAside, 120},
            {"kv value that is not JSON",
             [](ProgressStartupTest& t) {
                 // The database itself stays sound and only this one value is cut short, so the
                 // file must not be moved. The 12 in the broken text is not rescued either: the
                 // player starts with 0.
                 t.writeSoundSave();
                 SqliteSaveStore(t.dir.path()).writeRaw(Manager::key, StoredValue{"PlayerData", "{\"coins\":12,"});
             },
             Kept::RecordAside, 0},
            {"record with a bad member and a missing one",
             [](ProgressStartupTest& t) {
                 // The coins are valid and must survive, although levelReached holds text and
                 // other members are absent. One bad member must not cost the player the whole
                 // record.
                 t.writeSoundSave();
                 SqliteSaveStore(t.dir.path())
                     .writeRaw(Manager::key, StoredValue{"PlayerData", R"({"coins":120,"levelReached":"three"})"});
             },
             Kept::MemberNamed, 120, "levelReached: "},
            {"another program's unfinished transaction (a hot journal)",
             [](ProgressStartupTest& t) {
                 // The writer dies with its changes spilled into save.db and
                 // the old pages in save.db-journal.
                 const pid_t pid = ::fork();
                 if (pid == 0) {
                     // The child must leave without closing this connection, because a close would
                     // roll the transaction back and remove the journal. Ending through _exit also
                     // keeps it from running the test program's own clean-up.
                     sqlite3* c = nullptr;
                     sqlite3_open(t.dbPath().c_str(), &c);
                     // The table is created before BEGIN and so is committed; undoing the inserts
                     // leaves a sound, empty kv table and a player with 0 coins. The tiny cache
                     // forces changed pages out to save.db before any commit, where the default
                     // cache could hold them all in memory.
                     sqlite3_exec(c,
                                  "CREATE TABLE kv(key TEXT PRIMARY KEY, type TEXT, value TEXT);"
                                  "PRAGMA cache_size=1; BEGIN;",
                                  nullptr, nullptr, nullptr);
                     for (int i = 0; i < 200; ++i) {
                         const std::string sql = "INSERT INTO kv VALUES('k" + std::to_string(i) + "', 'string', '" +
                                                 std::string(500, 'x') + "')";
                         sqlite3_exec(c, sql.c_str(), nullptr, nullptr, nullptr);
                     }
                     ::_exit(0);
                 }
                 // Waiting for the child makes sure that it has finished writing, and that its
                 // file locks are gone, before the journal is looked for and the game opens the
                 // file.
                 int status = 0;
                 ::waitpid(pid, &status, 0);
                 ASSERT_TRUE(fs::exists(t.dir.path() / "save.db-journal"));
             },
             Kept::RolledBack, 0},
        };
    }

    // Checks that the damaged data is kept: save.db's old bytes in a
    // save.db.corrupt-* file, the old record under playerData.corrupt-*, or
    // the bad member named.
    void expectKeptAside(const Damage& damage, const std::string& before, const std::string& output) {
        const auto aside = filesStartingWith("save.db.corrupt-");
        switch (damage.kept) {
            case Kept::FileAside: {
                ASSERT_GE(aside.size(), 1u);
                // Other files may share the prefix with a further ending, so the test asks for at
                // least one match and then picks the name made only of digits, T and Z after the
                // dash.
                const auto file = std::find_if(aside.begin(), aside.end(), [](const fs::path& p) {
                    return std::regex_match(p.filename().string(), std::regex(R"(save\.db\.corrupt-[0-9TZ]+)"));
                });
                ASSERT_NE(file, aside.end());
                EXPECT_EQ(readAll(*file), before) << "kept byte for byte";
                // The message has to name both the copy and the original path, so that a player
                // can find the data and knows which file it came from.
                EXPECT_NE(output.find(file->string()), std::string::npos) << output;
                EXPECT_NE(output.find(dbPath().string()), std::string::npos) << output;
                return;
            }
            case Kept::RecordAside: {
                EXPECT_TRUE(aside.empty());
                std::smatch key;
                // The key is taken from the warning itself and then looked up in the store, which
                // proves that the message names the place where the old record really is.
                ASSERT_TRUE(
                    std::regex_search(output, key, std::regex(R"re(kept it as "(playerData\.corrupt-[0-9TZ]+)")re")))
                    << output;
                SqliteSaveStore store(dir.path());
                EXPECT_EQ(store.readRaw(key[1].str()), (StoredValue{"PlayerData", "{\"coins\":12,"}));
                // Values are stored as JSON, so the 500 characters come back with quotation marks
                // around them.
                EXPECT_EQ(store.readRaw("filler7")->value, "\"" + std::string(500, 'x') + "\"")
                    << "other keys untouched";
                return;
            }
            case Kept::MemberNamed:
                EXPECT_TRUE(aside.empty());
                EXPECT_NE(output.find(damage.named), std::string::npos) << output;
                return;
            case Kept::RolledBack:
                EXPECT_TRUE(aside.empty());
                // SQLite deletes the journal once it has rolled the changes back, so its absence
                // shows that the recovery took place.
                EXPECT_FALSE(fs::exists(dir.path() / "save.db-journal"));
                EXPECT_EQ(output.find("gravity-rover: warning"), std::string::npos) << output;
                return;
        }
    }

    // Runs before each damage, so that a copy set aside for an earlier one cannot satisfy the
    // checks of the next.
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
    // Drops the state in memory, so the second start has to get the 35 coins from the store.
    Manager::unload();

    ASSERT_EQ(start(), 0) << err.str();
    EXPECT_EQ(Manager::playerData->Coins(), 35);
    // Compares pointers: the saved vehicle must resolve to the record in the content loaded by
    // this second start.
    EXPECT_EQ(Manager::playerData->EquippedVehicle(), Manager::content->find<VehicleProperties>("rover"));
    EXPECT_EQ(err.str(), "");
}

TEST_F(DamagedSaveTest, GameStartsAndTheDamageIsKeptAsideOrNamed) {
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.label);
        clearDataDir();
        damage.apply(*this);
        // Must be read after the damage and before the start, because the start may move or repair
        // the file.
        const std::string before = readAll(dbPath());
        Manager::unload();
        ASSERT_EQ(start(), 0) << err.str();
        EXPECT_EQ(Manager::playerData->Coins(), damage.coinsAfter);
        if (damage.kept != Kept::RolledBack) {
            EXPECT_NE(err.str().find("gravity-rover: warning: "), std::string::npos) << err.str();
        }
        expectKeptAside(damage, before, err.str());
        Manager::AddCoins(5);  // the fresh or mended store saves
        Manager::unload();
        ASSERT_EQ(start(), 0);
        EXPECT_EQ(Manager::playerData->Coins(), damage.coinsAfter + 5);
        // A record with a bad member is left out here, as this check covers only damage that the
        // first start has fully dealt with.
        if (damage.kept != Kept::MemberNamed) {
            EXPECT_EQ(err.str(), "") << "the next start finds nothing wrong";
        }
    }
}

TEST_F(DamagedSaveTest, GameExecutableStartsWithExitZeroAndTheDamageKeptAsideOrNamed) {
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.label);
        clearDataDir();
        damage.apply(*this);
        const std::string before = readAll(dbPath());
        // The exit code and the combined output take the place of the return value and the err
        // stream used in the test above.
        const RunResult run = runGame(gameArguments());
        EXPECT_EQ(run.exitCode, 0) << run.output;
        expectKeptAside(damage, before, run.output);
    }
}

TEST_F(ProgressStartupTest, UnusableContentOrDataDirectoryStopsTheStartClearly) {
    // An ordinary file stands where a directory is expected, which no choice of permissions can
    // make usable, so the start has to give up.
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
    // Holds only while the content is checked before the store is opened; with the order swapped,
    // a failed start would leave a new save.db behind.
    EXPECT_FALSE(fs::exists(dbPath())) << "nothing is opened with broken content";

    // No frame limit is passed, so the program has to end by itself because of the broken content.
    const RunResult run = runGame("--content " + quoted(brokenContent) + " --data-dir " + quoted(dir.path()));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("cannot start"), std::string::npos) << run.output;
}

// A save that cannot be written is never moved aside or overwritten: the
// game starts with what it can read and says, naming the path, that this
// run's progress is not kept and what to do.
TEST_F(ProgressStartupTest, SaveThatCannotBeWrittenSaysSoAndIsLeftAlone) {
    struct Case {
        const char* label;
        std::function<void(const fs::path& dataDir)> lock;
        const char* named;  // the path the message names, relative to the test folder
        std::int32_t coins;
    };
    const Case cases[] = {
        {"read-only save.db", [](const fs::path& d) { fs::permissions(d / "save.db", fs::perms(0444)); },
         "data/save.db", 120},
        {"read-only data folder", [](const fs::path& d) { fs::permissions(d, fs::perms(0555)); }, "data", 120},
        {"data folder that cannot be created",
         [](const fs::path& d) {
             fs::remove_all(d);
             fs::permissions(d.parent_path(), fs::perms(0555));
         },
         "data", 0},
    };
    // Permissions bind everyone but root, so root runs the game as nobody.
    const bool root = ::geteuid() == 0;
    // Root ignores permission bits, so the locks would have no effect on it. The trailing space
    // separates this prefix from the program path in runGame.
    const std::string asUser = root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path top = dir.path() / c.label;
        const fs::path data = top / "data";
        fs::create_directories(data);
        {
            // The inner block destroys the store before the file's bytes are read and the folder
            // is locked.
            const auto content = test::loadMinimalContent();
            SqliteSaveStore store(data);
            registerProgressSaveTypes(store, content, warnOnStderr);
            PlayerData record;
            record.setCoins(120);
            store.save(Manager::key, record);
        }
        const std::string before = readAll(data / "save.db");
        // The other user must be able to pass through the test folder to reach the data below it.
        fs::permissions(dir.path(), fs::perms(0755));
        if (root) {
            // Handing the files over makes the lock the only obstacle for that user. The iterator
            // does not visit the top folder itself, so that one is changed separately.
            for (const auto& entry : fs::recursive_directory_iterator(top)) ::chown(entry.path().c_str(), 65534, 65534);
            ::chown(top.c_str(), 65534, 65534);
        }
        // Comes last, since everything before it still has to write to or change these folders.
        c.lock(data);
        const RunResult locked = runGame("--headless --frames 1 --report - --content " +
                                             quoted(test::fixtureRoot("minimal")) + " --data-dir " + quoted(data),
                                         asUser);
        EXPECT_EQ(locked.exitCode, 0) << locked.output;
        EXPECT_NE(locked.output.find("gravity-rover: warning: progress is not being saved: "), std::string::npos)
            << locked.output;
        EXPECT_NE(locked.output.find((top / c.named).string()), std::string::npos) << locked.output;
        EXPECT_NE(locked.output.find("--data-dir"), std::string::npos) << "says what to do\n" << locked.output;
        // The word boundary stops 120 from matching a longer number such as 1200.
        EXPECT_TRUE(std::regex_search(locked.output, std::regex("\"coins\": *" + std::to_string(c.coins) + "\\b")))
            << "plays with what it could read\n"
            << locked.output;
        // The parent is unlocked first, then the data folder, so that the files can be inspected
        // here and removed afterwards.
        fs::permissions(top, fs::perms(0755));
        if (fs::exists(data)) {
            fs::permissions(data, fs::perms(0755));
            EXPECT_EQ(readAll(data / "save.db"), before) << "the file is untouched";
            for (const auto& entry : fs::directory_iterator(data)) {
                EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos)
                    << "nothing moved aside: " << entry.path();
            }
        } else {
            // Only the case that deletes the folder may end here. A case expecting 120 coins fails
            // if its data folder has vanished, instead of skipping the checks above.
            EXPECT_EQ(c.coins, 0);
        }
    }
}

}  // namespace
}  // namespace gr
