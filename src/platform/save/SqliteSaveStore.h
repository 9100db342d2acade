#pragma once
// The save store on disk: one SQLite file, save.db, in the data directory,
// with the table kv(key TEXT PRIMARY KEY, type TEXT, value TEXT).
//
// Crash safety: WAL journal with synchronous=FULL, and every write is one
// transaction, so a kill at any moment leaves either the previous or the new
// value of a key, never a mix.
//
// Opening checks the file first (SQLite's quick integrity check and the kv
// layout) on a read-only connection, so a damaged file is never written to.
// A file that fails is moved aside with its -wal and -shm companions to
// save.db.corrupt-<UTC time>, a warning names both paths, and a fresh store
// starts. A file that cannot be reached at all (permissions, I/O) is left
// alone and the open fails with SaveStoreError.
#include <filesystem>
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

    const std::filesystem::path& path() const { return path_; }

private:
    struct Statements;

    // Why the existing file cannot be used, or nothing when it is sound.
    std::optional<std::string> checkExistingFile() const;
    // Moves save.db and the named companions ("-wal", "-shm") aside.
    void moveAside(const std::string& reason, const std::vector<std::string>& companions);
    void moveAsideStrayJournal();
    // save.db.corrupt-<UTC time>[-n], a name that neither it nor its companions use yet.
    std::filesystem::path freeAsideName() const;
    void openReadWrite();
    // Runs `body` between BEGIN IMMEDIATE and COMMIT, rolling back on failure.
    template <typename Body>
    void inTransaction(std::string_view what, Body&& body);
    [[noreturn]] void fail(const std::string& what) const;
    sqlite3* db() const { return db_.get(); }

    struct Closer {
        void operator()(sqlite3* db) const noexcept;
    };

    std::filesystem::path path_;
    std::unique_ptr<sqlite3, Closer> db_;
    std::unique_ptr<Statements> statements_;  // after db_: finalised before it closes
};

}  // namespace gr
