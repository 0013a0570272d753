#include "Database.h"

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

bool isDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

/// `layout`: the statement fails on a file that holds another table layout, which is damage too.
[[noreturn]] void fail(sqlite3* db, const std::string& doing, bool layout = false) {
    const int code = sqlite3_extended_errcode(db);
    throw OpenError(doing + ": " + sqlite3_errmsg(db),
                    isDamage(code) || (layout && (code & 0xff) == SQLITE_ERROR));
}

void exec(sqlite3* db, const char* sql, bool layout = false) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(db, sql, layout);
}

/// The first column of the first row that `sql` returns.
std::string firstText(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) fail(db, sql);
    const int rc = sqlite3_step(stmt);
    std::string text;
    if (rc == SQLITE_ROW) {
        if (const unsigned char* t = sqlite3_column_text(stmt, 0))
            text = reinterpret_cast<const char*>(t);
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        const OpenError error(std::string(sql) + ": " + sqlite3_errmsg(db),
                              isDamage(sqlite3_extended_errcode(db)));
        sqlite3_finalize(stmt);
        throw error;
    }
    sqlite3_finalize(stmt);
    return text;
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
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        const std::string reason = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        throw OpenError("cannot open: " + reason, false);
    }
    std::unique_ptr<Database> database(new Database(file, db));
    database->configure();
    database->startCheckpointer();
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
    if (check != "ok") throw OpenError("integrity check: " + check, true);
    if (sqlite3_db_readonly(db_, "main") == 1) throw OpenError("the file is read-only", false);
    exec(db_, kSchema, true);
    upsert_ = prepareKept(db_, kUpsert);
    selectAll_ = prepareKept(db_, kSelectAll);
    // Only a file known to be ours is switched to the WAL journal (which rewrites its header).
    walJournal_ = firstText(db_, "PRAGMA journal_mode=WAL") == "wal";
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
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

std::vector<std::pair<std::string, Database::Value>> Database::readAll() {
    std::vector<std::pair<std::string, Value>> rows;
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
                              isDamage(sqlite3_extended_errcode(db_)));
        sqlite3_reset(selectAll_);
        throw error;
    }
    sqlite3_reset(selectAll_);
    return rows;
}

}  // namespace store
