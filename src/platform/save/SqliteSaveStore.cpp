#include "platform/save/SqliteSaveStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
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
// A plain scan of the table, past a damaged key index.
constexpr const char* SALVAGE_SQL = "SELECT key, type, value FROM kv NOT INDEXED";

// The files SQLite keeps beside save.db: the rollback journal of a writer
// that died mid-transaction, the write-ahead log and its index.
constexpr const char* COMPANIONS[] = {"-journal", "-wal", "-shm"};
// save.db is made under this name and renamed into place when whole.
constexpr const char* CREATING_SUFFIX = ".new";

// Milliseconds to wait for another connection's lock before giving up.
constexpr int BUSY_TIMEOUT_MS = 5000;
// Rows and bytes a salvage copies at most from a damaged file.
constexpr std::size_t SALVAGE_MAX_ROWS = 100000;
constexpr std::size_t SALVAGE_MAX_BYTES = std::size_t{64} << 20;

// Failures that mean the file's contents are damaged.
bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

// Failures of a read-only connection that a writable one gets past: a hot
// journal to roll back, a write-ahead log to recover.
bool needsWriteAccess(int rc) { return (rc & 0xff) == SQLITE_READONLY || (rc & 0xff) == SQLITE_CANTOPEN; }

bool isPermission(int error) { return error == EACCES || error == EPERM || error == EROFS; }

std::string errorText(sqlite3* db, int rc) {
    const char* message = db != nullptr ? sqlite3_errmsg(db) : nullptr;
    return message != nullptr && *message != '\0' ? message : sqlite3_errstr(rc);
}

// What a player reads when saves cannot be kept: what cannot be written,
// why, and what to do. `what` is "the save folder X is read-only" or the like.
std::string notWritableText(const std::string& what, const std::filesystem::path& fix, int error) {
    const std::string elsewhere = "start the game with --data-dir naming a folder you can write to";
    if (error == EROFS) return "progress is not being saved: " + what + " (read-only file system); " + elsewhere;
    return "progress is not being saved: " + what + " (" + std::strerror(error) + "); make " + fix.string() +
           " writable for you (chmod u+w '" + fix.string() + "') or " + elsewhere;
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

// Creates the data directory (mode 0700) when missing. Returns what stops
// the game from writing there when that is a permission problem.
std::optional<std::string> ensureDirectory(const fs::path& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return std::nullopt;
    if (anyExists(dir)) throw SaveStoreError("data directory " + dir.string() + " exists but is not a directory");
    if (!dir.parent_path().empty()) {
        fs::create_directories(dir.parent_path(), ec);
        if (ec && isPermission(ec.value()))
            return notWritableText("the save folder " + dir.string() + " cannot be created", dir.parent_path(),
                                   ec.value());
        if (ec) throw SaveStoreError("cannot create " + dir.parent_path().string() + ": " + ec.message());
    }
    if (::mkdir(dir.c_str(), S_IRWXU) == 0) {
        ::chmod(dir.c_str(), S_IRWXU);  // mkdir's mode is cut by the umask
    } else if (isPermission(errno)) {
        return notWritableText("the save folder " + dir.string() + " cannot be created", dir.parent_path(), errno);
    } else if (errno != EEXIST) {
        throw SaveStoreError("cannot create data directory " + dir.string() + ": " + std::strerror(errno));
    }
    return std::nullopt;
}

// The 100-byte header of an SQLite file, or nothing when the file is shorter.
std::optional<std::array<unsigned char, 100>> readHeader(const fs::path& path) {
    std::array<unsigned char, 100> header{};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    const ssize_t n = ::pread(fd, header.data(), header.size(), 0);
    ::close(fd);
    if (n != static_cast<ssize_t>(header.size())) return std::nullopt;
    return header;
}

void syncPath(const fs::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// `path` as the path part of an SQLite URI filename.
std::string uriPath(const fs::path& path) {
    std::error_code ec;
    const fs::path whole = fs::absolute(path, ec);
    const std::string absolute = ec ? path.string() : whole.string();
    std::string out;
    for (const char c : absolute) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            static constexpr char HEX[] = "0123456789ABCDEF";
            out += '%';
            out += HEX[u >> 4];
            out += HEX[u & 0xf];
        }
    }
    return out;
}

// A connection that never writes the log back into the file when it
// closes, for files that may be damaged.
void noCheckpointOnClose(sqlite3* db) { sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }

}  // namespace

struct SqliteSaveStore::Statements {
    Statement select, exists, upsert, remove, begin, commit, rollback;
};

SqliteSaveStore::SqliteSaveStore(const fs::path& dataDir, SaveWarningSink warnings) : ISaveStore(std::move(warnings)) {
    fs::path dir = dataDir.lexically_normal();
    if (!dir.has_filename() && dir.has_parent_path()) dir = dir.parent_path();  // "saves/" is "saves"
    path_ = dir / FILE_NAME;
    open(dir);
}

SqliteSaveStore::~SqliteSaveStore() = default;

void SqliteSaveStore::Closer::operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }

void SqliteSaveStore::fail(const std::string& what) const { throw SaveStoreError(path_.string() + ": " + what); }

void SqliteSaveStore::failOn(int rc, const std::string& what) const { fail(what + ": " + errorText(db(), rc)); }

void SqliteSaveStore::open(const fs::path& dataDir) {
    if (const auto problem = ensureDirectory(dataDir)) return openUnsaved(*problem);
    std::error_code ec;
    if (anyExists(path_) && !fs::is_regular_file(path_, ec)) fail("is not a file; move it away to start a save");
    if (const auto problem = permissionProblem()) return openUnsaved(*problem);
    foreignShm_ = anyExists(withSuffix(path_, "-shm"));
    if (!anyExists(path_)) {
        moveAsideStrayJournal();
        createFresh();
        return openReadWrite();
    }
    const Verdict verdict = checkExistingFile();
    if (verdict.kind == Verdict::NotWritable) return openUnsaved(verdict.reason);
    if (verdict.kind == Verdict::Damaged) recoverFromDamage(verdict.reason);
    foreignShm_ = false;
    if (verdict.kind == Verdict::Sound) openReadWrite();
}

std::optional<std::string> SqliteSaveStore::permissionProblem() const {
    const fs::path dir = path_.parent_path();
    if (::access(dir.c_str(), W_OK | X_OK) != 0 && isPermission(errno))
        return notWritableText("the save folder " + dir.string() + " is read-only", dir, errno);
    for (const char* companion : {"", "-journal", "-wal", "-shm"}) {
        const fs::path file = withSuffix(path_, companion);
        if (anyExists(file) && ::access(file.c_str(), W_OK) != 0 && isPermission(errno))
            return notWritableText("the save file " + file.string() + " is read-only", file, errno);
    }
    return std::nullopt;
}

SqliteSaveStore::Verdict SqliteSaveStore::checkExistingFile() const {
    std::error_code ec;
    if (fs::file_size(path_, ec) == 0 && !ec) return {Verdict::Damaged, "it is empty"};
    if (const auto header = readHeader(path_);
        header && std::memcmp(header->data(), "SQLite format 3", 16) == 0 && ((*header)[18] > 2 || (*header)[19] > 2))
        return {Verdict::Damaged, "its header asks for file format " + std::to_string((*header)[18]) + "/" +
                                      std::to_string((*header)[19]) + ", which this game cannot write"};

    // Read-only first, so that nothing writes to a file that may turn out to
    // be damaged. A hot journal or a log to recover needs a writable
    // connection; that is SQLite's own crash recovery, so a second try may use one.
    Verdict verdict;
    for (const int flags : {SQLITE_OPEN_READONLY, SQLITE_OPEN_READWRITE}) {
        sqlite3* opened = nullptr;
        int rc = sqlite3_open_v2(path_.c_str(), &opened, flags, nullptr);
        const std::unique_ptr<sqlite3, Closer> conn(opened);
        sqlite3* const c = conn.get();
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(c, 1);
            sqlite3_busy_timeout(c, BUSY_TIMEOUT_MS);
            noCheckpointOnClose(c);
        }
        bool retry = false;
        // Steps `sql` once: its first column, or nothing when it has no row
        // or fails (then `verdict` says why, or `retry` is set).
        const auto firstRow = [&](const char* sql) -> std::optional<std::string> {
            if (rc != SQLITE_OK) return std::nullopt;
            Statement stmt(c, sql, rc);
            if (rc == SQLITE_OK) {
                StatementUse use(stmt.get());
                rc = use.step();
                if (rc == SQLITE_ROW) {
                    rc = SQLITE_OK;
                    return use.column(0);
                }
            }
            if (rc == SQLITE_DONE) {
                rc = SQLITE_OK;
                return std::nullopt;
            }
            return std::nullopt;
        };
        // Our statements are sound, so a plain SQL error while reading the
        // schema means the schema itself is damaged ("unsupported file format").
        const auto judge = [&]() -> bool {
            if (rc == SQLITE_OK) return false;
            if (flags == SQLITE_OPEN_READONLY && needsWriteAccess(rc)) {
                retry = true;
            } else if (isDamage(rc) || (rc & 0xff) == SQLITE_ERROR) {
                verdict = {Verdict::Damaged, errorText(c, rc)};
            } else if ((rc & 0xff) == SQLITE_READONLY || (rc & 0xff) == SQLITE_CANTOPEN || (rc & 0xff) == SQLITE_PERM) {
                verdict = {Verdict::NotWritable,
                           "progress is not being saved: " + path_.string() + " cannot be read (" + errorText(c, rc) +
                               "); make it and its folder writable for you or start the game with --data-dir naming "
                               "a folder you can write to"};
            } else {
                fail("cannot read: " + errorText(c, rc));
            }
            return true;
        };
        if (judge()) {
            if (retry) continue;
            return verdict;
        }
        const auto result = firstRow("PRAGMA integrity_check(1)");
        if (judge()) {
            if (retry) continue;
            return verdict;
        }
        if (result != "ok") return {Verdict::Damaged, "integrity check failed: " + result.value_or("no verdict")};

        // A kv table that is there must take every statement the store runs.
        const auto table = firstRow("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'kv'");
        if (judge()) {
            if (retry) continue;
            return verdict;
        }
        if (!table) return verdict;
        for (const char* sql : {SELECT_SQL, EXISTS_SQL, UPSERT_SQL, DELETE_SQL}) {
            Statement probe(c, sql, rc);
            if (rc == SQLITE_OK) continue;
            if ((rc & 0xff) == SQLITE_ERROR)
                return {Verdict::Damaged, "its kv table is not a save table (" + errorText(c, rc) + ")"};
            judge();
            break;
        }
        if (retry) continue;
        return verdict;
    }
    return verdict;
}

std::vector<std::pair<std::string, StoredValue>> SqliteSaveStore::salvageRows() const {
    std::vector<std::pair<std::string, StoredValue>> rows;
    sqlite3* opened = nullptr;
    int rc = sqlite3_open_v2(path_.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
    const std::unique_ptr<sqlite3, Closer> conn(opened);
    if (rc != SQLITE_OK) return rows;
    noCheckpointOnClose(conn.get());
    Statement stmt(conn.get(), SALVAGE_SQL, rc);
    if (rc != SQLITE_OK) return rows;
    StatementUse use(stmt.get());
    std::size_t bytes = 0;
    // Every row up to the first one the damage hides.
    while (rows.size() < SALVAGE_MAX_ROWS && bytes < SALVAGE_MAX_BYTES && use.step() == SQLITE_ROW) {
        if (sqlite3_column_type(stmt.get(), 0) == SQLITE_NULL) continue;
        std::string key = use.column(0);
        StoredValue value{use.column(1), use.column(2)};
        bytes += key.size() + value.type.size() + value.value.size();
        rows.emplace_back(std::move(key), std::move(value));
    }
    return rows;
}

fs::path SqliteSaveStore::freeAsideName() const {
    const std::string base = path_.string() + ".corrupt-" + utcStamp();
    const auto taken = [](const fs::path& target) {
        if (anyExists(target)) return true;
        for (const char* companion : COMPANIONS)
            if (anyExists(withSuffix(target, companion))) return true;
        return false;
    };
    fs::path target = base;
    // Never replace an earlier copy made in the same second.
    for (int n = 2; taken(target); ++n) target = base + "-" + std::to_string(n);
    return target;
}

fs::path SqliteSaveStore::moveAside(const std::string& reason) {
    const fs::path target = freeAsideName();
    std::error_code ec;
    fs::rename(path_, target, ec);
    if (ec)
        fail("cannot be read (" + reason + ") and cannot be moved aside to " + target.string() + ": " + ec.message());
    // The companions keep their names relative to the moved file, so the
    // copy still opens with everything it had. Empty ones hold nothing.
    for (const char* companion : COMPANIONS) {
        const fs::path from = withSuffix(path_, companion);
        if (!anyExists(from)) continue;
        // The log's index is rebuilt from the log; one the checks made is not the file's.
        const bool ours = std::string_view(companion) == "-shm" && !foreignShm_;
        if (ours || (fs::is_regular_file(from, ec) && fs::file_size(from, ec) == 0 && !ec)) {
            fs::remove(from, ec);
            continue;
        }
        fs::rename(from, withSuffix(target, companion), ec);
        if (ec)
            fail("moved aside to " + target.string() + ", but its " + companion +
                 " file cannot follow: " + ec.message());
    }
    syncPath(path_.parent_path(), O_RDONLY | O_DIRECTORY);
    return target;
}

void SqliteSaveStore::moveAsideStrayJournal() {
    // A journal without its database belongs to a file that is gone; SQLite
    // would roll it back or replay it into the fresh file.
    std::vector<std::string> stray;
    for (const char* companion : COMPANIONS)
        if (anyExists(withSuffix(path_, companion))) stray.emplace_back(companion);
    if (stray.empty()) return;
    const fs::path target = freeAsideName();
    std::string moved;
    std::error_code ec;
    for (const std::string& companion : stray) {
        const fs::path from = withSuffix(path_, companion);
        fs::rename(from, withSuffix(target, companion), ec);
        if (ec) fail("cannot move aside the stray " + from.string() + ": " + ec.message());
        moved += (moved.empty() ? "" : ", ") + withSuffix(target, companion).string();
    }
    warn("found " + withSuffix(path_, stray.front()).string() + " without its save file; moved it to " + moved);
}

void SqliteSaveStore::createFresh() {
    // Whatever a start killed while making the file left under the
    // temporary name holds nothing yet.
    const fs::path creating = withSuffix(path_, CREATING_SUFFIX);
    std::error_code ec;
    for (const char* companion : {"", "-journal", "-wal", "-shm"}) fs::remove(withSuffix(creating, companion), ec);

    // Readable by the user only; SQLite gives its -wal and -shm files the same mode.
    const int fd = ::open(creating.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) fail("cannot create " + creating.string() + ": " + std::strerror(errno));
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    ::close(fd);
    sqlite3* conn = nullptr;
    int rc = sqlite3_open_v2(creating.c_str(), &conn, SQLITE_OPEN_READWRITE, nullptr);
    for (const char* sql : {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL", CREATE_SQL}) {
        if (rc != SQLITE_OK) break;
        rc = sqlite3_exec(conn, sql, nullptr, nullptr, nullptr);
    }
    const std::string error = rc != SQLITE_OK ? errorText(conn, rc) : std::string();
    // Closing writes the log into the file and removes it.
    const int closed = sqlite3_close(conn);
    if (rc != SQLITE_OK) fail("cannot create " + creating.string() + ": " + error);
    if (closed != SQLITE_OK) fail("cannot finish " + creating.string() + ": " + sqlite3_errstr(closed));
    syncPath(creating, O_RDONLY);
    // Never over a save.db that appeared meanwhile (a second copy of the game).
    if (::renameat2(AT_FDCWD, creating.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST) {
            fs::remove(creating, ec);
        } else if ((errno != EINVAL && errno != ENOSYS) || ::rename(creating.c_str(), path_.c_str()) != 0) {
            fail("cannot put the new save file in place: " + std::string(std::strerror(errno)));
        }
    }
    syncPath(path_.parent_path(), O_RDONLY | O_DIRECTORY);
}

void SqliteSaveStore::openReadWrite() {
    sqlite3* opened = nullptr;
    int rc = sqlite3_open_v2(path_.c_str(), &opened, SQLITE_OPEN_READWRITE, nullptr);
    db_.reset(opened);  // closed by the member even when the open failed
    if (rc != SQLITE_OK) failOn(rc, "cannot open");
    sqlite3_extended_result_codes(db(), 1);
    sqlite3_busy_timeout(db(), BUSY_TIMEOUT_MS);
    if (sqlite3_db_readonly(db(), "main") == 1) {
        // Permissions the checks above cannot see (an access list, a mount).
        closeConnection();
        return openUnsaved(notWritableText("the save file " + path_.string() + " cannot be written", path_, EACCES));
    }

    const auto run = [&](const char* sql) {
        Statement stmt(db(), sql, rc);
        if (rc == SQLITE_OK) {
            StatementUse use(stmt.get());
            while ((rc = use.step()) == SQLITE_ROW) {
            }
        }
        if (rc != SQLITE_OK && rc != SQLITE_DONE) failOn(rc, std::string("cannot set up (") + sql + ")");
    };
    run("PRAGMA journal_mode = WAL");
    run("PRAGMA synchronous = FULL");
    run(CREATE_SQL);

    statements_ = std::make_unique<Statements>();
    const auto prepare = [&](Statement& into, const char* sql) {
        into = Statement(db(), sql, rc);
        if (rc != SQLITE_OK) failOn(rc, std::string("cannot prepare (") + sql + ")");
    };
    prepare(statements_->select, SELECT_SQL);
    prepare(statements_->exists, EXISTS_SQL);
    prepare(statements_->upsert, UPSERT_SQL);
    prepare(statements_->remove, DELETE_SQL);
    prepare(statements_->begin, "BEGIN IMMEDIATE");
    prepare(statements_->commit, "COMMIT");
    prepare(statements_->rollback, "ROLLBACK");
}

void SqliteSaveStore::openUnsaved(const std::string& problem) {
    writeProblem_ = problem;
    warn(problem);
    if (!anyExists(path_)) return;
    // Reads what the file holds, when it can be read without writing to it.
    // In a read-only folder SQLite cannot make the log's index; with no log
    // to read, the file alone is the whole save and is read as it stands.
    std::error_code ec;
    const fs::path wal = withSuffix(path_, "-wal");
    const bool noLog = !anyExists(wal) || fs::file_size(wal, ec) == 0;
    std::string why;
    for (const bool asItStands : {false, true}) {
        if (asItStands && !noLog) break;
        std::string name = path_.string();
        int flags = SQLITE_OPEN_READONLY;
        if (asItStands) {
            name = "file:" + uriPath(path_) + "?immutable=1";
            flags |= SQLITE_OPEN_URI;
        }
        sqlite3* opened = nullptr;
        int rc = sqlite3_open_v2(name.c_str(), &opened, flags, nullptr);
        std::unique_ptr<sqlite3, Closer> conn(opened);
        auto statements = std::make_unique<Statements>();
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(conn.get(), 1);
            noCheckpointOnClose(conn.get());
            statements->select = Statement(conn.get(), SELECT_SQL, rc);
        }
        if (rc == SQLITE_OK) statements->exists = Statement(conn.get(), EXISTS_SQL, rc);
        if (rc == SQLITE_OK) {
            db_ = std::move(conn);
            statements_ = std::move(statements);
            return;
        }
        why = errorText(conn.get(), rc);
    }
    warn(path_.string() + " cannot be read either (" + why + "); this run starts from a fresh record");
}

void SqliteSaveStore::closeConnection() {
    if (db()) noCheckpointOnClose(db());
    statements_.reset();
    db_.reset();
}

void SqliteSaveStore::recoverFromDamage(const std::string& reason) {
    closeConnection();
    const auto rows = salvageRows();
    const fs::path aside = moveAside(reason);
    createFresh();
    openReadWrite();
    std::size_t kept = 0;
    if (!rows.empty() && !writeProblem_) {
        std::string message;
        const int rc = runTransaction(
            [&] {
                for (const auto& [key, value] : rows) {
                    if (const int stepped = upsert(key, value); stepped != SQLITE_DONE) return stepped;
                }
                return SQLITE_DONE;
            },
            message);
        if (rc == SQLITE_DONE) kept = rows.size();
    }
    warn("save file " + path_.string() + " cannot be read (" + reason + "); moved it to " + aside.string() +
         (kept == 0 ? std::string(" and started a fresh save")
          : kept == 1
              ? std::string(" and started a fresh save with the one saved value still readable in it")
              : " and started a fresh save with the " + std::to_string(kept) + " saved values still readable in it"));
}

template <typename Operation>
auto SqliteSaveStore::recovering(Operation&& operation) {
    std::string message;
    int rc = operation(message);
    if (isDamage(rc) && !writeProblem_) {
        recoverFromDamage(message);
        message.clear();
        rc = operation(message);
    }
    return std::pair<int, std::string>(rc, std::move(message));
}

int SqliteSaveStore::upsert(std::string_view key, const StoredValue& stored) {
    StatementUse use(statements_->upsert.get());
    int rc = use.bind(1, key);
    if (rc == SQLITE_OK) rc = use.bind(2, stored.type);
    if (rc == SQLITE_OK) rc = use.bind(3, stored.value);
    return rc == SQLITE_OK ? use.step() : rc;
}

template <typename Body>
int SqliteSaveStore::runTransaction(Body&& body, std::string& message) {
    int rc = StatementUse(statements_->begin.get()).step();
    if (rc == SQLITE_DONE) rc = body();
    if (rc == SQLITE_DONE) rc = StatementUse(statements_->commit.get()).step();
    if (rc != SQLITE_DONE) {
        message = errorText(db(), rc);
        if (!sqlite3_get_autocommit(db())) StatementUse(statements_->rollback.get()).step();
    }
    return rc;
}

bool SqliteSaveStore::keyExists(std::string_view key) {
    if (const auto it = unsaved_.find(key); it != unsaved_.end()) return it->second.has_value();
    if (!db()) return false;
    const auto [rc, message] = recovering([&](std::string& why) {
        StatementUse use(statements_->exists.get());
        int stepped = use.bind(1, key);
        if (stepped == SQLITE_OK) stepped = use.step();
        if (stepped != SQLITE_ROW && stepped != SQLITE_DONE) why = errorText(db(), stepped);
        return stepped;
    });
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail("cannot look up \"" + std::string(key) + "\": " + message);
    return rc == SQLITE_ROW;
}

std::optional<StoredValue> SqliteSaveStore::readRaw(std::string_view key) {
    if (const auto it = unsaved_.find(key); it != unsaved_.end()) return it->second;
    if (!db()) return std::nullopt;
    std::optional<StoredValue> found;
    const auto [rc, message] = recovering([&](std::string& why) {
        StatementUse use(statements_->select.get());
        int stepped = use.bind(1, key);
        if (stepped == SQLITE_OK) stepped = use.step();
        if (stepped == SQLITE_ROW) found = StoredValue{use.column(0), use.column(1)};
        if (stepped != SQLITE_ROW && stepped != SQLITE_DONE) why = errorText(db(), stepped);
        return stepped;
    });
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail("cannot read \"" + std::string(key) + "\": " + message);
    return found;
}

void SqliteSaveStore::writeRaw(std::string_view key, const StoredValue& stored) {
    if (writeProblem_) {
        unsaved_.insert_or_assign(std::string(key), stored);
        return;
    }
    const auto [rc, message] =
        recovering([&](std::string& why) { return runTransaction([&] { return upsert(key, stored); }, why); });
    if (rc != SQLITE_DONE) fail("cannot save \"" + std::string(key) + "\": " + message);
}

bool SqliteSaveStore::deleteKey(std::string_view key) {
    if (writeProblem_) {
        const bool existed = keyExists(key);
        unsaved_.insert_or_assign(std::string(key), std::nullopt);
        return existed;
    }
    bool removed = false;
    const auto [rc, message] = recovering([&](std::string& why) {
        return runTransaction(
            [&] {
                StatementUse use(statements_->remove.get());
                int stepped = use.bind(1, key);
                if (stepped == SQLITE_OK) stepped = use.step();
                removed = sqlite3_changes(db()) > 0;
                return stepped;
            },
            why);
    });
    if (rc != SQLITE_DONE) fail("cannot delete \"" + std::string(key) + "\": " + message);
    return removed;
}

}  // namespace gr
