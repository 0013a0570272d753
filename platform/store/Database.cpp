#include "Database.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <limits>

#include <sqlite3.h>

#include "Checkpointer.h"

namespace store {

namespace {

// A value column with no declared type keeps ints as integers and strings as text.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = "
    "excluded.value";
constexpr const char* kSelectAll = "SELECT key, value FROM kv ORDER BY key";

/// How long (real milliseconds) a write waits for another process holding the file.
constexpr int kBusyTimeoutMs = 250;

/// The tables a file of ours may hold: the store's and the notifications' (which keep theirs in
/// the same file). A file unmarked by an id that holds only these predates the mark.
constexpr std::array<std::string_view, 3> kOurTables = {"kv", "notification_channels",
                                                        "scheduled_notifications"};

OpenProblem problemOf(sqlite3* db) {
    const int primary = sqlite3_extended_errcode(db) & 0xff;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return OpenProblem::Damaged;
    if (primary == SQLITE_FULL) return OpenProblem::DiskFull;
    if (primary == SQLITE_READONLY) return OpenProblem::ReadOnly;
    // Failing to make or grow a journal or its index file shows only as an I/O error.
    if (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) {
        const int error = sqlite3_system_errno(db);
        if (error == ENOSPC || error == EDQUOT) return OpenProblem::DiskFull;
        if (error == EROFS || error == EACCES || error == EPERM) return OpenProblem::ReadOnly;
    }
    return OpenProblem::Unusable;
}

/// `layout`: the statement fails on a file that holds another table layout, which is damage too.
[[noreturn]] void fail(sqlite3* db, const std::string& doing, bool layout = false) {
    const bool otherLayout = layout && (sqlite3_extended_errcode(db) & 0xff) == SQLITE_ERROR;
    throw OpenError(doing + ": " + sqlite3_errmsg(db),
                    otherLayout ? OpenProblem::Damaged : problemOf(db));
}

void exec(sqlite3* db, const char* sql, bool layout = false) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(db, sql, layout);
}

/// The first column of every row that `sql` returns.
std::vector<std::string> texts(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) fail(db, sql);
    std::vector<std::string> found;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(stmt, 0);
        found.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
    }
    if (rc != SQLITE_DONE) {
        const OpenError error(std::string(sql) + ": " + sqlite3_errmsg(db), problemOf(db));
        sqlite3_finalize(stmt);
        throw error;
    }
    sqlite3_finalize(stmt);
    return found;
}

/// The first column of the first row that `sql` returns.
std::string firstText(sqlite3* db, const char* sql) {
    const std::vector<std::string> found = texts(db, sql);
    return found.empty() ? std::string() : found.front();
}

/// `file` as an SQLite URI with `parameters`.
std::string uriOf(const std::filesystem::path& file, std::string_view parameters) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : file.string()) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || std::string_view("/._~-").find(c) != std::string_view::npos) {
            uri += c;
            continue;
        }
        uri += '%';
        uri += kHex[byte >> 4];
        uri += kHex[byte & 0xf];
    }
    uri += '?';
    uri += parameters;
    return uri;
}

/// Whether a journal beside `file` holds commits not yet copied into it.
bool journalHasCommits(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file.string() + "-wal", error);
    return !error && size > 0;
}

/// A connection to `name` (a path, or a URI with SQLITE_OPEN_URI); throws OpenError.
sqlite3* connect(const std::string& name, int flags, const char* doing) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) == SQLITE_OK) return db;
    const OpenError error(std::string(doing) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"),
                          db ? problemOf(db) : OpenProblem::Unusable);
    sqlite3_close_v2(db);
    throw error;
}

/// A statement kept for the life of the connection.
sqlite3_stmt* prepareKept(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
        fail(db, sql, true);
    return stmt;
}

/// A null pointer would bind SQL NULL: an empty view binds the empty text instead.
int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    return sqlite3_bind_text64(stmt, index, text.empty() ? "" : text.data(), text.size(),
                               SQLITE_STATIC, SQLITE_UTF8);
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    const int bytes = sqlite3_column_bytes(stmt, column);
    if (!text) return {};
    return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes)};
}

}  // namespace

std::unique_ptr<Database> Database::open(const std::filesystem::path& file) {
    sqlite3* db = connect(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "cannot open");
    std::unique_ptr<Database> database(new Database(file, db));
    database->configure();
    database->startCheckpointer();
    return database;
}

Database::Rows Database::readWithoutWriting(const std::filesystem::path& file) {
    if (!std::filesystem::exists(file)) throw OpenError("no saved file", OpenProblem::Unusable);
    try {
        return openToRead(file, uriOf(file, "mode=ro"))->readAll();
    } catch (const OpenError& e) {
        if (e.setAside() || journalHasCommits(file)) throw;
        // With no journal to read, the database file alone holds every value: read it as
        // unchanging, which needs no journal index file (that a full disk or a read-only folder
        // cannot give).
        return openToRead(file, uriOf(file, "immutable=1"))->readAll();
    }
}

std::unique_ptr<Database> Database::openToRead(const std::filesystem::path& file,
                                               const std::string& uri) {
    sqlite3* db = connect(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, "cannot read");
    std::unique_ptr<Database> database(new Database(file, db));
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    const std::string check = firstText(db, "PRAGMA quick_check");
    if (check != "ok") throw OpenError("integrity check: " + check, OpenProblem::Damaged);
    // Read as found: an unmarked file of ours stays unmarked until it can be written.
    database->checkOwnership();
    database->selectAll_ = prepareKept(db, kSelectAll);
    return database;
}

Database::Database(std::filesystem::path file, sqlite3* db) : file_(std::move(file)), db_(db) {}

Database::~Database() {
    checkpointer_.reset();
    sqlite3_finalize(upsert_);
    sqlite3_finalize(selectAll_);
    sqlite3_close_v2(db_);
}

void Database::configure() {
    // Until the file is known to be good, closing must not copy its journal into it: a damaged
    // file is kept aside exactly as it was found.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // With the WAL journal commits skip the flush to disk (checkpoints flush); a commit still
    // survives a killed process.
    exec(db_, "PRAGMA synchronous=NORMAL");
    const std::string check = firstText(db_, "PRAGMA quick_check");
    if (check != "ok") throw OpenError("integrity check: " + check, OpenProblem::Damaged);
    if (sqlite3_db_readonly(db_, "main") == 1)
        throw OpenError("the file is read-only", OpenProblem::ReadOnly);
    const bool unmarked = checkOwnership();
    exec(db_, kSchema, true);
    upsert_ = prepareKept(db_, kUpsert);
    selectAll_ = prepareKept(db_, kSelectAll);
    // Only once the layout is known to be ours: a file that goes aside is kept as found.
    if (unmarked) mark();
    // Only a file known to be ours is switched to the WAL journal (which rewrites its header).
    walJournal_ = firstText(db_, "PRAGMA journal_mode=WAL") == "wal";
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

bool Database::checkOwnership() {
    const std::string id = firstText(db_, "PRAGMA application_id");
    if (id == std::to_string(kApplicationId)) return false;
    if (id != "0") throw OpenError("application id " + id, OpenProblem::Foreign);
    for (const std::string& table :
         texts(db_,
               "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE "
               "'sqlite\\_%' ESCAPE '\\'")) {
        if (std::find(kOurTables.begin(), kOurTables.end(), table) == kOurTables.end())
            throw OpenError("table " + table, OpenProblem::Foreign);
    }
    return true;
}

void Database::mark() {
    const std::string sql = "PRAGMA application_id=" + std::to_string(kApplicationId);
    exec(db_, sql.c_str());
}

void Database::startCheckpointer() {
    if (!walJournal_) return;
    checkpointer_ = Checkpointer::start(file_);
    // Without the background thread the connection keeps checkpointing by itself.
    if (checkpointer_) sqlite3_wal_autocheckpoint(db_, 0);
}

std::optional<std::string> Database::write(std::string_view key, const Value& value) {
    int bound = bindText(upsert_, 1, key);
    if (bound == SQLITE_OK) {
        bound = std::holds_alternative<int>(value)
                    ? sqlite3_bind_int(upsert_, 2, std::get<int>(value))
                    : bindText(upsert_, 2, std::get<std::string>(value));
    }
    std::optional<std::string> error;
    if (bound != SQLITE_OK || sqlite3_step(upsert_) != SQLITE_DONE) error = sqlite3_errmsg(db_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (!error && checkpointer_) checkpointer_->noteWrite();
    return error;
}

void Database::waitForLock(bool wait) {
    sqlite3_busy_timeout(db_, wait ? kBusyTimeoutMs : 0);
}

Database::Rows Database::readAll() {
    Rows rows;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(selectAll_)) == SQLITE_ROW) {
        std::string key = columnText(selectAll_, 0);
        const int type = sqlite3_column_type(selectAll_, 1);
        if (type == SQLITE_TEXT) {
            rows.emplace_back(std::move(key), columnText(selectAll_, 1));
        } else if (type == SQLITE_INTEGER) {
            // Only ints are ever written; a wider number is not a value of ours.
            const sqlite3_int64 n = sqlite3_column_int64(selectAll_, 1);
            if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
                rows.emplace_back(std::move(key), static_cast<int>(n));
        }
    }
    if (rc != SQLITE_DONE) {
        const OpenError error(std::string("reading the values: ") + sqlite3_errmsg(db_),
                              problemOf(db_));
        sqlite3_reset(selectAll_);
        throw error;
    }
    sqlite3_reset(selectAll_);
    return rows;
}

}  // namespace store
