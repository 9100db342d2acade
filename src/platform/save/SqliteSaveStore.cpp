#include "platform/save/SqliteSaveStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <limits>
#include <utility>

#include "platform/save/SaveErrors.h"

namespace gr {

namespace fs = std::filesystem;

namespace {

constexpr const char* SELECT_SQL = "SELECT type, value FROM kv WHERE key = ?1";
constexpr const char* EXISTS_SQL = "SELECT 1 FROM kv WHERE key = ?1";
constexpr const char* UPSERT_SQL =
    "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* DELETE_SQL = "DELETE FROM kv WHERE key = ?1";
constexpr const char* CREATE_SQL = "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, type TEXT, value TEXT)";

// Milliseconds to wait for another connection's lock before giving up.
constexpr int BUSY_TIMEOUT_MS = 5000;

bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string errorText(sqlite3* db, int rc) {
    const char* message = db != nullptr ? sqlite3_errmsg(db) : nullptr;
    return message != nullptr && *message != '\0' ? message : sqlite3_errstr(rc);
}

// A prepared statement that finalises itself.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, const char* sql, int& rc) {
        rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    }
    Statement(Statement&& o) noexcept : stmt_(std::exchange(o.stmt_, nullptr)) {}
    Statement& operator=(Statement&& o) noexcept {
        std::swap(stmt_, o.stmt_);
        return *this;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Resets a statement and drops its bindings when a call is done with it, so
// no bound text outlives the call that bound it.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementUse() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    int bind(int index, std::string_view text) {
        if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return SQLITE_TOOBIG;
        return sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    int step() { return sqlite3_step(stmt_); }
    std::string column(int index) const {
        const auto* text = sqlite3_column_text(stmt_, index);
        const int size = sqlite3_column_bytes(stmt_, index);
        return text != nullptr ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))
                               : std::string();
    }

private:
    sqlite3_stmt* stmt_;
};

std::string utcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

fs::path withSuffix(const fs::path& path, const std::string& suffix) { return fs::path(path.string() + suffix); }

bool anyExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

void ensureDirectory(const fs::path& given) {
    fs::path dir = given.lexically_normal();
    if (!dir.has_filename() && dir.has_parent_path()) dir = dir.parent_path();  // "saves/" is "saves"
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return;
    if (anyExists(dir)) throw SaveStoreError("data directory " + dir.string() + " exists but is not a directory");
    if (!dir.parent_path().empty()) {
        fs::create_directories(dir.parent_path(), ec);
        if (ec) throw SaveStoreError("cannot create " + dir.parent_path().string() + ": " + ec.message());
    }
    if (::mkdir(dir.c_str(), S_IRWXU) == 0) {
        ::chmod(dir.c_str(), S_IRWXU);  // mkdir's mode is cut by the umask
    } else if (errno != EEXIST) {
        throw SaveStoreError("cannot create data directory " + dir.string() + ": " + std::strerror(errno));
    }
}

// Creates an empty save.db readable by the user only; SQLite gives its
// -wal and -shm files the same mode. An empty file is a valid empty database.
void createFileIfMissing(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        if (errno == EEXIST) return;
        throw SaveStoreError("cannot create " + path.string() + ": " + std::strerror(errno));
    }
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    ::close(fd);
}

}  // namespace

struct SqliteSaveStore::Statements {
    Statement select, exists, upsert, remove, begin, commit, rollback;
};

SqliteSaveStore::SqliteSaveStore(const fs::path& dataDir, SaveWarningSink warnings)
    : ISaveStore(std::move(warnings)), path_(dataDir / FILE_NAME) {
    ensureDirectory(dataDir);
    if (anyExists(path_)) {
        // The check may create empty -wal/-shm files; only those that were
        // there before it belong to the file.
        std::vector<std::string> companions;
        for (const char* companion : {"-wal", "-shm"})
            if (anyExists(withSuffix(path_, companion))) companions.emplace_back(companion);
        if (const auto problem = checkExistingFile()) moveAside(*problem, companions);
    } else {
        moveAsideStrayJournal();
    }
    createFileIfMissing(path_);
    openReadWrite();
}

SqliteSaveStore::~SqliteSaveStore() = default;

void SqliteSaveStore::Closer::operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }

void SqliteSaveStore::fail(const std::string& what) const { throw SaveStoreError(path_.string() + ": " + what); }

std::optional<std::string> SqliteSaveStore::checkExistingFile() const {
    // Read-only, so that nothing (not even a WAL checkpoint on close) writes
    // to a file that may turn out to be damaged.
    sqlite3* opened = nullptr;
    int rc = sqlite3_open_v2(path_.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
    const std::unique_ptr<sqlite3, Closer> conn(opened);
    sqlite3* const c = conn.get();
    if (rc != SQLITE_OK) {
        if (isDamage(rc)) return errorText(c, rc);
        fail("cannot open: " + errorText(c, rc));
    }
    sqlite3_extended_result_codes(c, 1);
    sqlite3_busy_timeout(c, BUSY_TIMEOUT_MS);

    // Steps `sql` once: its first column, nothing when it has no row, or
    // throws for a failure that is not damage (damage lands in `damage`).
    std::optional<std::string> damage;
    const auto firstRow = [&](const char* sql) -> std::optional<std::string> {
        Statement stmt(c, sql, rc);
        if (rc == SQLITE_OK) {
            StatementUse use(stmt.get());
            rc = use.step();
            if (rc == SQLITE_ROW) return use.column(0);
        }
        if (rc == SQLITE_DONE) return std::nullopt;
        if (!isDamage(rc)) fail("cannot read: " + errorText(c, rc));
        damage = errorText(c, rc);
        return std::nullopt;
    };

    const auto verdict = firstRow("PRAGMA quick_check");
    if (damage) return damage;
    if (verdict != "ok") return "integrity check failed: " + verdict.value_or("no verdict");

    // A kv table that is there must take every statement the store runs.
    const auto table = firstRow("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'kv'");
    if (damage) return damage;
    if (!table) return std::nullopt;
    for (const char* sql : {SELECT_SQL, EXISTS_SQL, UPSERT_SQL, DELETE_SQL}) {
        Statement probe(c, sql, rc);
        if (rc == SQLITE_OK) continue;
        if ((rc & 0xff) == SQLITE_ERROR) return "its kv table is not a save table (" + errorText(c, rc) + ")";
        if (isDamage(rc)) return errorText(c, rc);
        fail("cannot read: " + errorText(c, rc));
    }
    return std::nullopt;
}

fs::path SqliteSaveStore::freeAsideName() const {
    const std::string base = path_.string() + ".corrupt-" + utcStamp();
    fs::path target = base;
    // Never replace an earlier copy made in the same second.
    for (int n = 2; anyExists(target) || anyExists(withSuffix(target, "-wal")) || anyExists(withSuffix(target, "-shm"));
         ++n)
        target = base + "-" + std::to_string(n);
    return target;
}

void SqliteSaveStore::moveAside(const std::string& reason, const std::vector<std::string>& companions) {
    const fs::path target = freeAsideName();
    std::error_code ec;
    fs::rename(path_, target, ec);
    if (ec)
        fail("cannot be read (" + reason + ") and cannot be moved aside to " + target.string() + ": " + ec.message());
    // The companions keep their names relative to the moved file, so the
    // copy still opens with everything it had.
    for (const char* companion : {"-wal", "-shm"}) {
        const fs::path from = withSuffix(path_, companion);
        if (!anyExists(from)) continue;
        if (std::find(companions.begin(), companions.end(), companion) == companions.end()) {
            fs::remove(from, ec);  // made by the check, holds nothing
            continue;
        }
        fs::rename(from, withSuffix(target, companion), ec);
        if (ec)
            fail("moved aside to " + target.string() + ", but its " + companion +
                 " file cannot follow: " + ec.message());
    }
    warn("save file " + path_.string() + " cannot be read (" + reason + "); moved it to " + target.string() +
         " and started a fresh save");
}

void SqliteSaveStore::moveAsideStrayJournal() {
    // A WAL without its database belongs to a file that is gone; SQLite would
    // replay it into the fresh file.
    const fs::path wal = withSuffix(path_, "-wal");
    if (!anyExists(wal)) return;
    const fs::path target = freeAsideName();
    std::error_code ec;
    for (const char* companion : {"-wal", "-shm"}) {
        const fs::path from = withSuffix(path_, companion);
        if (!anyExists(from)) continue;
        fs::rename(from, withSuffix(target, companion), ec);
        if (ec) fail("cannot move aside the stray " + from.string() + ": " + ec.message());
    }
    warn("found " + wal.string() + " without its save file; moved it to " + withSuffix(target, "-wal").string());
}

void SqliteSaveStore::openReadWrite() {
    sqlite3* opened = nullptr;
    int rc = sqlite3_open_v2(path_.c_str(), &opened, SQLITE_OPEN_READWRITE, nullptr);
    db_.reset(opened);  // closed by the member even when the open failed
    if (rc != SQLITE_OK) fail("cannot open: " + errorText(db(), rc));
    sqlite3_extended_result_codes(db(), 1);
    sqlite3_busy_timeout(db(), BUSY_TIMEOUT_MS);

    const auto run = [&](const char* sql) {
        Statement stmt(db(), sql, rc);
        if (rc == SQLITE_OK) {
            StatementUse use(stmt.get());
            while ((rc = use.step()) == SQLITE_ROW) {
            }
        }
        if (rc != SQLITE_OK && rc != SQLITE_DONE)
            fail(std::string("cannot set up (") + sql + "): " + errorText(db(), rc));
    };
    run("PRAGMA journal_mode = WAL");
    run("PRAGMA synchronous = FULL");
    run(CREATE_SQL);

    statements_ = std::make_unique<Statements>();
    const auto prepare = [&](Statement& into, const char* sql) {
        into = Statement(db(), sql, rc);
        if (rc != SQLITE_OK) fail(std::string("cannot prepare (") + sql + "): " + errorText(db(), rc));
    };
    prepare(statements_->select, SELECT_SQL);
    prepare(statements_->exists, EXISTS_SQL);
    prepare(statements_->upsert, UPSERT_SQL);
    prepare(statements_->remove, DELETE_SQL);
    prepare(statements_->begin, "BEGIN IMMEDIATE");
    prepare(statements_->commit, "COMMIT");
    prepare(statements_->rollback, "ROLLBACK");
}

template <typename Body>
void SqliteSaveStore::inTransaction(std::string_view what, Body&& body) {
    int rc = StatementUse(statements_->begin.get()).step();
    if (rc != SQLITE_DONE) fail(std::string(what) + ": cannot begin a transaction: " + errorText(db(), rc));
    rc = body();
    if (rc == SQLITE_DONE) rc = StatementUse(statements_->commit.get()).step();
    if (rc != SQLITE_DONE) {
        const std::string message = errorText(db(), rc);
        if (!sqlite3_get_autocommit(db())) StatementUse(statements_->rollback.get()).step();
        fail(std::string(what) + ": " + message);
    }
}

bool SqliteSaveStore::keyExists(std::string_view key) {
    StatementUse use(statements_->exists.get());
    int rc = use.bind(1, key);
    if (rc == SQLITE_OK) rc = use.step();
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail("cannot look up \"" + std::string(key) + "\": " + errorText(db(), rc));
    return false;
}

std::optional<StoredValue> SqliteSaveStore::readRaw(std::string_view key) {
    StatementUse use(statements_->select.get());
    int rc = use.bind(1, key);
    if (rc == SQLITE_OK) rc = use.step();
    if (rc == SQLITE_ROW) return StoredValue{use.column(0), use.column(1)};
    if (rc != SQLITE_DONE) fail("cannot read \"" + std::string(key) + "\": " + errorText(db(), rc));
    return std::nullopt;
}

void SqliteSaveStore::writeRaw(std::string_view key, const StoredValue& stored) {
    inTransaction("cannot save \"" + std::string(key) + "\"", [&] {
        StatementUse use(statements_->upsert.get());
        int rc = use.bind(1, key);
        if (rc == SQLITE_OK) rc = use.bind(2, stored.type);
        if (rc == SQLITE_OK) rc = use.bind(3, stored.value);
        return rc == SQLITE_OK ? use.step() : rc;
    });
}

bool SqliteSaveStore::deleteKey(std::string_view key) {
    bool removed = false;
    inTransaction("cannot delete \"" + std::string(key) + "\"", [&] {
        StatementUse use(statements_->remove.get());
        int rc = use.bind(1, key);
        if (rc == SQLITE_OK) rc = use.step();
        removed = sqlite3_changes(db()) > 0;
        return rc;
    });
    return removed;
}

}  // namespace gr
