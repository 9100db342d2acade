// The file store: persistence, file modes, and what happens to a damaged
// save.db.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <random>
#include <vector>

#include "platform/save/SaveErrors.h"
#include "platform/save/SqliteSaveStore.h"
#include "platform/save/TempDir.h"

namespace gr {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::StartsWith;

// Holds the directory and the warnings but no store. Each test opens its own, so it can prepare or
// damage the files before opening and reopen them later.
class SqliteSaveStoreTest : public ::testing::Test {
public:  // the damage table's lambdas use the helpers
    // Stores opened by one test all append to the same warnings list, so counts cover every
    // opening since the last clear.
    std::unique_ptr<SqliteSaveStore> open() {
        return std::make_unique<SqliteSaveStore>(dir.path(), [this](const std::string& m) { warnings.push_back(m); });
    }
    fs::path dbPath() const { return dir / "save.db"; }

    // Files in the data directory whose names start with `prefix`.
    std::vector<fs::path> filesStartingWith(const std::string& prefix) const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
        // Directory iteration has no fixed order, and the tests index into the result, so it is
        // sorted by path.
        std::sort(found.begin(), found.end());
        return found;
    }

    // Runs SQL on save.db through a connection of its own.
    void runSql(const std::string& sql) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        // The message is copied before SQLite's buffer is freed, and the connection is closed
        // before the result is asserted, because a failing ASSERT returns at once and would leave
        // it open.
        const std::string message = error != nullptr ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << message;
    }

    // A file that cannot be opened reads as an empty vector, with no error raised.
    static std::vector<char> readAll(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void writeAll(const fs::path& path, const std::vector<char>& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    test::TempDir dir;
    std::vector<std::string> warnings;
};

TEST_F(SqliteSaveStoreTest, ValuesSurviveReopening) {
    {
        auto store = open();
        store->save("Volume", 0.25f);
        store->save("playerData", nlohmann::json{{"coins", 17}});
        store->save("gone", 1);
        store->deleteKey("gone");
    }
    // The first store was closed at the end of its block, so these values can only come from the
    // files.
    auto store = open();
    EXPECT_EQ(store->load("Volume", 1.0f), 0.25f);
    EXPECT_EQ(store->load<nlohmann::json>("playerData", {}), (nlohmann::json{{"coins", 17}}));
    EXPECT_FALSE(store->keyExists("gone"));
    EXPECT_THAT(warnings, IsEmpty());
}

TEST_F(SqliteSaveStoreTest, UsesWalJournalAndTheKvLayout) {
    auto store = open();
    store->save("Music", true);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().c_str(), &db), SQLITE_OK);
    // Ends each row with a semicolon, so one string shows the values, their order and the number
    // of rows.
    const auto one = [&](const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK) << sql;
        std::string out;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            out += std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) + ";";
        sqlite3_finalize(stmt);
        return out;
    };
    // WAL mode is recorded in the database file, so this separate connection sees what the store
    // set.
    EXPECT_EQ(one("PRAGMA journal_mode"), "wal;");
    EXPECT_EQ(one("SELECT name FROM pragma_table_info('kv') ORDER BY cid"), "key;type;value;");
    EXPECT_EQ(one("SELECT key || '=' || type || ':' || value FROM kv"), "Music=bool:true;");
    sqlite3_close(db);
}

TEST_F(SqliteSaveStoreTest, CreatesDirectoryAndFilesForTheUserOnly) {
    const fs::path nested = dir / "share" / "gravity-rover";
    {
        SqliteSaveStore store(nested, [](const std::string&) {});
        store.save("Sfx", true);
        // The modes are read while the store is open, because SQLite normally deletes the -wal and
        // -shm files when the last connection closes. The mask drops the file type bits and keeps
        // the permissions.
        const auto mode = [](const fs::path& p) {
            struct stat st {};
            EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
            return st.st_mode & 0777;
        };
        EXPECT_EQ(mode(nested), 0700u);
        EXPECT_EQ(mode(nested / "save.db"), 0600u);
        EXPECT_EQ(mode(nested / "save.db-wal"), 0600u);
        EXPECT_EQ(mode(nested / "save.db-shm"), 0600u);
    }
    EXPECT_TRUE(fs::exists(nested / "save.db"));
}

TEST_F(SqliteSaveStoreTest, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* label;
        // The fixture is passed in because the table's lambdas capture nothing.
        std::function<void(SqliteSaveStoreTest&)> damage;
    };
    const Case cases[] = {
        {"random bytes",
         [](SqliteSaveStoreTest& t) {
             // The fixed seed gives the same bytes on every run, so a failure can be repeated.
             std::mt19937 rng(7);
             std::vector<char> bytes(8192);
             for (char& b : bytes) b = static_cast<char>(rng());
             writeAll(t.dbPath(), bytes);
         }},
        {"truncated",
         [](SqliteSaveStoreTest& t) {
             {
                 auto store = t.open();
                 // 200 values of 500 characters make at least 100000 bytes, spread over many
                 // pages. The block closes the store so that SQLite moves the WAL content into
                 // save.db before the file is cut.
                 for (int i = 0; i < 200; ++i) store->save("key" + std::to_string(i), std::string(500, 'x'));
             }
             auto bytes = t.readAll(t.dbPath());
             ASSERT_GT(bytes.size(), 40000u);
             // Keeping the first third leaves the header intact but loses pages it counts on, so
             // the damage lies beyond the first bytes.
             bytes.resize(bytes.size() / 3);
             writeAll(t.dbPath(), bytes);
         }},
        {"truncated inside the header",
         [](SqliteSaveStoreTest& t) {
             // The temporary store closes at the end of this statement, before the file is read
             // back.
             t.open()->save("Music", true);
             auto bytes = t.readAll(t.dbPath());
             // An SQLite header is 100 bytes long, so 60 bytes end inside it.
             bytes.resize(60);
             writeAll(t.dbPath(), bytes);
         }},
        {"kv of another layout", [](SqliteSaveStoreTest& t) { t.runSql("CREATE TABLE kv(name TEXT, data BLOB)"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from an empty directory. A copy set aside by the case before would
        // break the check for exactly one.
        for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove(entry.path());
        warnings.clear();
        c.damage(*this);
        // Taken before opening, since opening moves this file away and puts a new one in its
        // place.
        const std::vector<char> damaged = readAll(dbPath());

        auto store = open();
        const auto aside = filesStartingWith("save.db.corrupt-");
        ASSERT_THAT(aside, SizeIs(1));
        EXPECT_THAT(aside[0].filename().string(), ::testing::MatchesRegex(R"(save\.db\.corrupt-[0-9]{8}T[0-9]{6}Z)"));
        EXPECT_EQ(readAll(aside[0]), damaged) << "the unreadable file is kept byte for byte";
        ASSERT_THAT(warnings, SizeIs(1));
        EXPECT_THAT(warnings[0], HasSubstr(dbPath().string()));
        EXPECT_THAT(warnings[0], HasSubstr(aside[0].string()));

        // The key was saved in the case cut inside the header, so finding it absent shows that the
        // new store starts empty.
        EXPECT_FALSE(store->keyExists("Music"));
        store->save("Music", false);
        EXPECT_EQ(store->load("Music", true), false);
    }
}

TEST_F(SqliteSaveStoreTest, CompanionFilesMoveWithTheDamagedFile) {
    // A WAL file left beside a damaged database goes with it, keeping its
    // name relative to the moved copy.
    writeAll(dbPath(), std::vector<char>(4096, 'z'));
    writeAll(dir / "save.db-wal", {'w', 'a', 'l'});
    writeAll(dir / "save.db-shm", {'s', 'h', 'm'});
    auto store = open();
    const auto aside = filesStartingWith("save.db.corrupt-");
    ASSERT_THAT(aside, SizeIs(3));
    // Sorting puts the bare name first, then -shm, then -wal, which is what these indexes rely on.
    EXPECT_EQ(aside[1].string(), aside[0].string() + "-shm");
    EXPECT_EQ(aside[2].string(), aside[0].string() + "-wal");
    EXPECT_EQ(readAll(aside[2]), (std::vector<char>{'w', 'a', 'l'}));
}

TEST_F(SqliteSaveStoreTest, RepeatedDamageNeverReplacesAnEarlierCopy) {
    // The copies are named by time to the second, and these rounds can all fall within one second,
    // so the time alone cannot keep the names apart.
    for (int round = 0; round < 3; ++round) {
        writeAll(dbPath(), std::vector<char>(1024, static_cast<char>('a' + round)));
        open();
    }
    const auto aside = filesStartingWith("save.db.corrupt-");
    ASSERT_THAT(aside, SizeIs(3));
    std::vector<char> firsts;
    for (const auto& p : aside) firsts.push_back(readAll(p).at(0));
    // Name order need not follow the order of the rounds, so the first bytes are sorted before
    // comparing.
    std::sort(firsts.begin(), firsts.end());
    EXPECT_EQ(firsts, (std::vector<char>{'a', 'b', 'c'}));
}

TEST_F(SqliteSaveStoreTest, ValueThatIsNotJsonIsReportedOthersIntact) {
    {
        auto store = open();
        store->save("Music", true);
        store->save("playerData", nlohmann::json{{"coins", 3}});
    }
    // The closing brace is missing, so the text is bad JSON inside a sound database. Only that row
    // is reported, and the file is not moved aside.
    runSql("UPDATE kv SET value = '{\"coins\": 3' WHERE key = 'playerData'");
    auto store = open();
    EXPECT_THAT(filesStartingWith("save.db.corrupt-"), IsEmpty());
    EXPECT_FALSE(store->tryLoad<nlohmann::json>("playerData"));
    ASSERT_THAT(warnings, SizeIs(1));
    EXPECT_THAT(warnings[0], StartsWith(dbPath().string() + ": value \"playerData\" cannot be read as \"json\""));
    EXPECT_EQ(store->load("Music", false), true);
    // Nulls written by another program read as empty text, not a crash.
    runSql("UPDATE kv SET type = NULL, value = NULL WHERE key = 'Music'");
    // The store was open during the update, so it must see the other connection's change. An empty
    // type name does not match "bool", and the default false replaces the earlier true.
    EXPECT_EQ(store->load("Music", false), false);
}

TEST_F(SqliteSaveStoreTest, UnreachableFileIsLeftAloneAndOpeningFails) {
    // A folder cannot be opened as a database, but that is no sign of damaged contents, so it must
    // stay under its own name.
    fs::create_directory(dbPath());  // save.db that is a folder
    EXPECT_THROW(open(), SaveStoreError);
    EXPECT_TRUE(fs::is_directory(dbPath()));
    EXPECT_THAT(filesStartingWith("save.db.corrupt-"), IsEmpty());

    const fs::path file = dir / "file";
    writeAll(file, {'x'});
    try {
        // Here the data directory itself is a regular file, and the error has to name that path.
        SqliteSaveStore store(file);
        FAIL() << "a data directory that is a file must not open";
    } catch (const SaveStoreError& e) {
        EXPECT_THAT(e.what(), HasSubstr(file.string()));
    }
}

TEST_F(SqliteSaveStoreTest, StrayJournalWithoutItsFileIsMovedAside) {
    const std::vector<char> journal(64, 'w');
    // With no save.db beside it, this file belongs to no known database, yet it holds the name the
    // new store needs for its own WAL.
    writeAll(dir / "save.db-wal", journal);
    auto store = open();
    const auto aside = filesStartingWith("save.db.corrupt-");
    // Just one file is set aside, as there was no database to move with it.
    ASSERT_THAT(aside, SizeIs(1));
    EXPECT_THAT(aside[0].string(), ::testing::EndsWith("-wal"));
    EXPECT_EQ(readAll(aside[0]), journal);
    ASSERT_THAT(warnings, SizeIs(1));
    EXPECT_THAT(warnings[0], HasSubstr("without its save file"));
    store->save("Sfx", false);
    EXPECT_EQ(store->load("Sfx", true), false);
}

TEST_F(SqliteSaveStoreTest, ExistingFoldersKeepTheirModes) {
    // Only a folder the store creates is made private; a trailing slash on
    // an existing one changes nothing.
    const fs::path shared = dir / "shared";
    fs::create_directory(shared);
    // Set explicitly because the mode given by create_directory depends on the process umask.
    fs::permissions(shared, fs::perms(0755));
    // With the trailing slash the path's last component is empty, which must not make the folder
    // look like one that has yet to be created.
    SqliteSaveStore store(fs::path(shared.string() + "/"), [](const std::string&) {});
    EXPECT_EQ(fs::status(shared).permissions() & fs::perms::all, fs::perms(0755));
    EXPECT_TRUE(fs::exists(shared / "save.db"));
}

}  // namespace
}  // namespace gr
