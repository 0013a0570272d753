/*
 * Stores channels and scheduled notifications as rows of two SQLite tables. The constructor opens
 * the connection and, when it is writable, creates the tables; the methods then each prepare a
 * local Statement, bind or read by position, and finalise it on return. Errors from opening,
 * preparing and stepping are thrown as std::runtime_error, which NotificationCenter logs, except
 * in `readPending`, where they reach the caller.
 */
#include "notifications/NotificationTables.h"

#include <sqlite3.h>

#include <chrono>
#include <sstream>
#include <stdexcept>
#include <string>

namespace notifications {

namespace {

// How long a call waits for another connection's lock on the file before it fails as busy.
constexpr int kBusyMilliseconds = 2000;

// IF NOT EXISTS leaves an existing table as it is, so a column changed here does not reach files
// already set up. `repeat_minutes` alone may be NULL, meaning no repeat.
constexpr const char* kCreate = R"(
CREATE TABLE IF NOT EXISTS notification_channels (
  id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, description TEXT NOT NULL,
  importance INTEGER NOT NULL, bypass_dnd INTEGER NOT NULL, show_badge INTEGER NOT NULL,
  lights INTEGER NOT NULL, vibration INTEGER NOT NULL, vibration_pattern TEXT NOT NULL,
  lock_screen INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS scheduled_notifications (
  id INTEGER PRIMARY KEY NOT NULL, channel TEXT NOT NULL, title TEXT NOT NULL,
  text TEXT NOT NULL, fire_ms INTEGER NOT NULL, repeat_minutes INTEGER);
)";

// sqlite3_errmsg describes the connection's latest call, so this must run before another call on
// `db`.
[[noreturn]] void fail(sqlite3* db, const std::string& doing) {
    throw std::runtime_error(doing + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

/// A prepared statement, finalised when it goes out of scope.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        // A throw here skips the destructor, but a failed prepare leaves `stmt_` null, so nothing
        // needs finalising.
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) fail(db, sql);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binding positions start at 1, the column readers' at 0. SQLITE_TRANSIENT makes SQLite copy
    // the text, and the explicit length means the view needs no terminating zero.
    Statement& bind(int index, std::string_view text) {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int index, long long value) {
        sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    Statement& bindNull(int index) {
        sqlite3_bind_null(stmt_, index);
        return *this;
    }
    /// True while there is a row to read.
    bool step() {
        const int code = sqlite3_step(stmt_);
        if (code == SQLITE_ROW) return true;
        if (code != SQLITE_DONE) fail(db_, sqlite3_sql(stmt_));
        return false;
    }
    std::string text(int column) const {
        // The text is fetched before its byte count, so the count fits the UTF-8 form just
        // returned. NULL becomes an empty string.
        const auto* t = sqlite3_column_text(stmt_, column);
        return t ? std::string(reinterpret_cast<const char*>(t),
                               static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                 : std::string();
    }
    long long integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    bool isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// {0, 200, 100} becomes "0 200 100"; an empty pattern gives empty text, which `patternOf` reads
// back as empty.
std::string patternText(const std::vector<long>& pattern) {
    std::ostringstream out;
    for (std::size_t i = 0; i < pattern.size(); ++i) out << (i ? " " : "") << pattern[i];
    return out.str();
}

std::vector<long> patternOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<long> pattern;
    // Stops at the first thing that is not a number, keeping the steps before it.
    for (long step = 0; in >> step;) pattern.push_back(step);
    return pattern;
}

// A bare count since the clock's epoch; `timeOf` reverses it, so both must keep the same unit.
long long millisecondsOf(engine::PlatformClock::LocalTime time) {
    return time.time_since_epoch().count();
}

engine::PlatformClock::LocalTime timeOf(long long milliseconds) {
    return engine::PlatformClock::LocalTime(std::chrono::milliseconds(milliseconds));
}

}  // namespace

NotificationTables::NotificationTables(const std::filesystem::path& file, bool readOnly) {
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // Copied before closing, since the message belongs to the handle. A failed open usually
        // still yields a handle, which has to be closed.
        const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("cannot open " + file.string() + ": " + why);
    }
    sqlite3_busy_timeout(db_, kBusyMilliseconds);
    // No tables are created on a read-only connection, so `present` tells whether `scheduled` has
    // one to read.
    if (readOnly) return;
    // The store's file already keeps a WAL journal; this connection only sets its own syncing.
    if (sqlite3_exec(db_, "PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db_, kCreate, nullptr, nullptr, nullptr) != SQLITE_OK) {
        const std::string why = sqlite3_errmsg(db_);
        // The destructor does not run when the constructor throws, so the connection is closed
        // here.
        sqlite3_close(db_);
        throw std::runtime_error("cannot set up " + file.string() + ": " + why);
    }
}

NotificationTables::~NotificationTables() {
    // Each Statement is local to the method that made it, so none is left to keep the connection
    // open.
    sqlite3_close(db_);
}

bool NotificationTables::present() const {
    Statement query(db_,
                    "SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                    "name = 'scheduled_notifications'");
    return query.step();
}

std::vector<Channel> NotificationTables::channels() const {
    Statement query(db_,
                    "SELECT id, name, description, importance, bypass_dnd, show_badge, lights, "
                    "vibration, vibration_pattern, lock_screen FROM notification_channels");
    std::vector<Channel> channels;
    while (query.step()) {
        Channel c;
        c.id = query.text(0);
        c.name = query.text(1);
        c.description = query.text(2);
        // Enums are stored by number, so renumbering Importance or reordering LockScreenVisibility
        // would change what saved rows mean.
        c.importance = static_cast<Importance>(query.integer(3));
        c.canBypassDnd = query.integer(4) != 0;
        c.canShowBadge = query.integer(5) != 0;
        c.enableLights = query.integer(6) != 0;
        c.enableVibration = query.integer(7) != 0;
        c.vibrationPattern = patternOf(query.text(8));
        c.lockScreenVisibility = static_cast<LockScreenVisibility>(query.integer(9));
        channels.push_back(std::move(c));
    }
    return channels;
}

std::vector<ScheduledNotification> NotificationTables::scheduled() const {
    Statement query(db_,
                    "SELECT id, channel, title, text, fire_ms, repeat_minutes FROM "
                    "scheduled_notifications ORDER BY id");
    std::vector<ScheduledNotification> all;
    while (query.step()) {
        ScheduledNotification s;
        s.id = static_cast<int>(query.integer(0));
        s.channel = query.text(1);
        s.notification.title = query.text(2);
        s.notification.text = query.text(3);
        s.notification.fireTime = timeOf(query.integer(4));
        // Without this test NULL would read as 0 and give a one-time notification a zero interval.
        if (!query.isNull(5))
            s.notification.repeatInterval = std::chrono::minutes(query.integer(5));
        all.push_back(std::move(s));
    }
    return all;
}

void NotificationTables::putChannel(const Channel& c) {
    // REPLACE removes the row with the same id and inserts a new one, so a column left out here
    // would lose its old value.
    Statement put(db_,
                  "INSERT OR REPLACE INTO notification_channels (id, name, description, "
                  "importance, bypass_dnd, show_badge, lights, vibration, vibration_pattern, "
                  "lock_screen) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    put.bind(1, c.id)
        .bind(2, c.name)
        .bind(3, c.description)
        .bind(4, static_cast<long long>(c.importance))
        .bind(5, static_cast<long long>(c.canBypassDnd))
        .bind(6, static_cast<long long>(c.canShowBadge))
        .bind(7, static_cast<long long>(c.enableLights))
        .bind(8, static_cast<long long>(c.enableVibration))
        .bind(9, patternText(c.vibrationPattern))
        .bind(10, static_cast<long long>(c.lockScreenVisibility))
        .step();
}

void NotificationTables::deleteChannel(std::string_view id) {
    Statement remove(db_, "DELETE FROM notification_channels WHERE id = ?");
    // An id with no row is no error; nothing is deleted.
    remove.bind(1, id).step();
}

void NotificationTables::putScheduled(const ScheduledNotification& s) {
    Statement put(db_,
                  "INSERT OR REPLACE INTO scheduled_notifications (id, channel, title, text, "
                  "fire_ms, repeat_minutes) VALUES (?, ?, ?, ?, ?, ?)");
    put.bind(1, static_cast<long long>(s.id))
        .bind(2, s.channel)
        .bind(3, s.notification.title)
        .bind(4, s.notification.text)
        .bind(5, millisecondsOf(s.notification.fireTime));
    // Stored in whole minutes: a daily repeat is 1440.
    if (s.notification.repeatInterval)
        put.bind(6, static_cast<long long>(s.notification.repeatInterval->count()));
    else
        put.bindNull(6);
    put.step();
}

}  // namespace notifications
