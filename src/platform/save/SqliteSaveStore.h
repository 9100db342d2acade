#pragma once
// The save store on disk: one SQLite file, save.db, in the data directory,
// with the table kv(key TEXT PRIMARY KEY, type TEXT, value TEXT).
//
// Crash safety: WAL journal with synchronous=FULL, and every write is one
// transaction, so a kill at any moment leaves either the previous or the new
// value of a key, never a mix. A new save.db is made whole under a
// temporary name (journal mode, table) and only then renamed into place, so
// a first start killed at any moment leaves either no save.db or a complete
// empty one. A rollback journal left by a killed writer is rolled back on
// open, as SQLite's own recovery does.
//
// Opening checks the file first (empty file, header format, SQLite's full
// integrity check, the kv layout) on a read-only connection, so a damaged
// file is never written to. A file that fails, or whose damage shows later
// at a look-up or a write, is moved aside with its -journal, -wal and -shm
// companions to save.db.corrupt-<UTC time>; every row a table scan can
// still read is copied into a fresh store, and a warning names both paths.
//
// A store that cannot be written for lack of permission (a read-only
// save.db, a read-only data folder or file system) is never moved aside:
// the store reads what it can, keeps this run's writes in memory, and
// writeProblem() says why and what to do. A file that cannot be reached at
// all (save.db is a folder, the data directory is a file) fails the open
// with SaveStoreError.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/save/ISaveStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace gr {

class SqliteSaveStore final : public ISaveStore {
public:
    static constexpr const char* FILE_NAME = "save.db";

    // Opens dataDir/save.db, creating the directory (mode 0700) and the file
    // (mode 0600) when missing. Throws SaveStoreError when it cannot.
    explicit SqliteSaveStore(const std::filesystem::path& dataDir, SaveWarningSink warnings = warnOnStderr);
    ~SqliteSaveStore() override;
    SqliteSaveStore(const SqliteSaveStore&) = delete;
    SqliteSaveStore& operator=(const SqliteSaveStore&) = delete;

    bool keyExists(std::string_view key) override;
    bool deleteKey(std::string_view key) override;
    std::optional<StoredValue> readRaw(std::string_view key) override;
    void writeRaw(std::string_view key, const StoredValue& stored) override;
    std::string location() const override { return path_.string(); }
    std::optional<std::string> writeProblem() const override { return writeProblem_; }

    const std::filesystem::path& path() const { return path_; }

private:
    struct Statements;
    // What the check of an existing save.db found.
    struct Verdict {
        enum Kind { Sound, Damaged, NotWritable } kind = Sound;
        std::string reason;
    };

    // Opens the store in `dataDir`, moving a damaged file aside.
    void open(const std::filesystem::path& dataDir);
    Verdict checkExistingFile() const;
    // Why the data folder or save.db cannot be written, or nothing.
    std::optional<std::string> permissionProblem() const;
    // Moves the damaged save.db aside with its companions, starts a fresh
    // one holding every row that could still be read, and warns.
    void recoverFromDamage(const std::string& reason);
    // The rows of the kv table that a plain table scan of save.db still reads.
    std::vector<std::pair<std::string, StoredValue>> salvageRows() const;
    // Moves save.db and the companions it has aside; returns the new name.
    std::filesystem::path moveAside(const std::string& reason);
    void moveAsideStrayJournal();
    // save.db.corrupt-<UTC time>[-n], a name that neither it nor its companions use yet.
    std::filesystem::path freeAsideName() const;
    // Makes an empty save.db in WAL mode with the kv table, atomically.
    void createFresh();
    void openReadWrite();
    // Opens what can be read of save.db for a run whose writes are not kept.
    void openUnsaved(const std::string& problem);
    void closeConnection();
    // Runs `operation` (which returns an SQLite result and puts a failure's
    // text in its argument); when it meets damage, recovers once and runs it
    // again. Returns the result and the text.
    template <typename Operation>
    auto recovering(Operation&& operation);
    // Runs `body` between BEGIN IMMEDIATE and COMMIT, rolling back on
    // failure; returns SQLITE_DONE or the failure, whose text goes to `message`.
    template <typename Body>
    int runTransaction(Body&& body, std::string& message);
    int upsert(std::string_view key, const StoredValue& stored);
    [[noreturn]] void fail(const std::string& what) const;
    [[noreturn]] void failOn(int rc, const std::string& what) const;
    sqlite3* db() const { return db_.get(); }

    struct Closer {
        void operator()(sqlite3* db) const noexcept;
    };

    std::filesystem::path path_;
    std::optional<std::string> writeProblem_;
    // While opening: a -shm file was there before the store touched save.db.
    bool foreignShm_ = false;
    // This run's writes while the file cannot be written; nothing is a deletion.
    std::map<std::string, std::optional<StoredValue>, std::less<>> unsaved_;
    std::unique_ptr<sqlite3, Closer> db_;
    std::unique_ptr<Statements> statements_;  // after db_: finalised before it closes
};

}  // namespace gr
