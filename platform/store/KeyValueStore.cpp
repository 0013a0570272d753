/*
 * Keeps the values in memory, where the getters find them, and copies each change to a database
 * file when one is open. open() ends in one of three states: a working database, saved values that
 * were read but cannot be written back, or memory only; in the last two database_ is null. Keys
 * that did not reach the file wait in unsaved_, and notWritten_ holds the latest reason. With a
 * database open they are tried again after the next successful write, at intervals by
 * advanceTimed(), and in flush(), which also runs on destruction.
 */
#include "KeyValueStore.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>

#include "Database.h"
#include "engine/Engine.h"

namespace store {

namespace {

namespace fs = std::filesystem;

/// The files SQLite keeps beside a database; they belong to it wherever it goes.
constexpr std::array<std::string_view, 3> kCompanions = {"-wal", "-shm", "-journal"};

// Appends to the file name itself, where the / operator would add a path component: "a/b" and
// "-wal" give "a/b-wal".
fs::path withSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

/// Local wall-clock time as YYYYMMDD-HHMMSS, to name a damaged file for whoever finds it.
std::string wallClockStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local);
    return text.data();
}

/// SQLite's integrity report can span lines; a log entry is one line.
std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// A lone companion also makes a name taken, because renaming onto it would replace it.
bool takenWithCompanions(const fs::path& target) {
    if (fs::exists(target)) return true;
    for (std::string_view suffix : kCompanions)
        if (fs::exists(withSuffix(target, suffix))) return true;
    return false;
}

/// Moves `file` and its companions to `file.damaged-<time>` (with "-2", "-3"… when that name is
/// taken) and returns where it went; nothing is ever replaced or deleted. The companions move
/// first, so a fresh file at the old name can never pick up the damaged one's journal.
fs::path setAside(const fs::path& file) {
    const fs::path stem = withSuffix(file, ".damaged-" + wallClockStamp());
    fs::path target = stem;
    // The number goes on the stem and not on the last candidate, so the names run "-2", "-3" and
    // not "-2-3".
    for (int n = 2; takenWithCompanions(target); ++n)
        target = withSuffix(stem, "-" + std::to_string(n));
    for (std::string_view suffix : kCompanions) {
        const fs::path companion = withSuffix(file, suffix);
        if (fs::exists(companion)) fs::rename(companion, withSuffix(target, suffix));
    }
    fs::rename(file, target);
    return target;
}

// An empty HOME counts as unset and falls back to the password database; the result is empty when
// neither names a directory.
fs::path homeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r returns 0 for a user without an entry too, and only the null result tells. The
    // entry's strings live in the local buffer, so the returned path has to be a copy.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir)
        return found->pw_dir;
    return {};
}

}  // namespace

KeyValueStore::KeyValueStore(engine::Engine& engine) : engine_(engine) {}

KeyValueStore::~KeyValueStore() {
    // May write to the engine's log, so the engine has to outlive the store.
    flush();
}

fs::path KeyValueStore::defaultDataDir() {
    // A relative XDG_DATA_HOME is invalid and is ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "stuntcar";
    const fs::path home = homeDir();
    // open() takes an empty path as having no place to save and keeps the values in memory.
    if (home.empty()) return {};
    return home / ".local" / "share" / "stuntcar";
}

fs::path KeyValueStore::file() const {
    return database_ ? database_->file() : fs::path();
}

void KeyValueStore::open(const fs::path& dataDir) {
    database_.reset();
    unsaved_.clear();
    sinceRetry_ = 0.0;
    // Set before anything can fail: by it write() knows that a file was wanted, and records the
    // keys that miss it.
    target_ = dataDir / kFileName;
    std::error_code error;
    if (dataDir.empty())
        error = std::make_error_code(std::errc::no_such_file_or_directory);
    else
        fs::create_directories(dataDir, error);
    if (error) {
        notWritten_ = error.message();
        logMemoryOnly(dataDir, notWritten_);
        return;
    }
    openFile(dataDir / kFileName);
}

void KeyValueStore::openFile(const fs::path& file) {
    try {
        // adopt() is inside the try because reading the rows can throw as well. The new connection
        // is closed by the time a handler runs, so the file can be moved or opened again there.
        adopt(Database::open(file));
    } catch (const OpenError& e) {
        const std::string reason = oneLine(e.what());
        switch (e.problem()) {
            case OpenProblem::Damaged:
                return replaceDamaged(file, "was damaged (" + reason + ")");
            case OpenProblem::Foreign:
                return replaceDamaged(file, "belongs to another program (" + reason + ")");
            case OpenProblem::DiskFull:
                return readWithoutWriting(file, "disk full", reason);
            case OpenProblem::ReadOnly:
                return readWithoutWriting(file, "read-only", reason);
            case OpenProblem::Unusable:
                return readWithoutWriting(file, "cannot write", reason);
        }
    }
}

void KeyValueStore::replaceDamaged(const fs::path& file, const std::string& description) {
    fs::path aside;
    try {
        aside = setAside(file);
    } catch (const fs::filesystem_error& e) {
        // No fresh store is started here, since the old file still occupies the name.
        notWritten_ = description + " and not movable aside";
        return logMemoryOnly(file, notWritten_ + ": " + e.what());
    }
    engine_.log().write("store: " + file.string() + " " + description + "; moved it to " +
                        aside.string() + " and started a fresh store");
    values_.clear();
    try {
        adopt(Database::open(file));
    } catch (const OpenError& e) {
        // A second failure ends in memory only instead of going back through openFile(), so files
        // cannot be set aside in a loop.
        notWritten_ = oneLine(e.what());
        logMemoryOnly(file, notWritten_);
    }
}

void KeyValueStore::readWithoutWriting(const fs::path& file, const std::string& problem,
                                       const std::string& reason) {
    // Kept for flush(): database_ stays null on this path, so new values gather in unsaved_ and
    // are reported with this reason.
    notWritten_ = problem;
    Database::Rows rows;
    try {
        rows = Database::readWithoutWriting(file);
    } catch (const OpenError& e) {
        return logMemoryOnly(file, problem + ": " + reason + "; reading: " + oneLine(e.what()));
    }
    values_.clear();
    for (auto& [key, value] : rows) values_.emplace(std::move(key), std::move(value));
    engine_.log().write("store: " + problem + ": " + file.string() + " (" + reason +
                        "); its saved values are read, new ones stay in memory");
}

void KeyValueStore::adopt(std::unique_ptr<Database> database) {
    // Reading comes first because it can throw; until it succeeds, values_ and database_ are
    // unchanged.
    auto rows = database->readAll();
    values_.clear();
    for (auto& [key, value] : rows) values_.emplace(std::move(key), std::move(value));
    database_ = std::move(database);
    if (!database_->walJournal())
        engine_.log().write("store: " + database_->file().string() +
                            ": the file system refused the WAL journal; writes are slower");
}

void KeyValueStore::logMemoryOnly(const fs::path& where, const std::string& why) {
    engine_.log().write("store: cannot use " + where.string() + " (" + why +
                        "); values are kept in memory only");
}

int KeyValueStore::getInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* value = std::get_if<int>(&it->second);
    // A key stored as text counts as missing here; getString() does the same for an int.
    return value ? *value : defaultValue;
}

std::string KeyValueStore::getString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string(defaultValue);
}

void KeyValueStore::setInt(std::string_view key, int value) {
    write(key, value);
}

void KeyValueStore::setString(std::string_view key, std::string_view value) {
    write(key, std::string(value));
}

bool KeyValueStore::hasKey(std::string_view key) const {
    return values_.contains(key);
}

std::vector<std::pair<std::string, KeyValueStore::Value>> KeyValueStore::all() const {
    return {values_.begin(), values_.end()};
}

// Tries the waiting keys a last time and logs one line for each that still fails. Those are then
// dropped from unsaved_: their values remain readable in memory but are no longer retried.
void KeyValueStore::flush() {
    if (database_) commitUnsaved();
    for (const std::string& key : unsaved_)
        engine_.log().write("store: not written to " + target_.string() + " (" + notWritten_ +
                            "): " + oneLine(key));
    unsaved_.clear();
}

void KeyValueStore::advanceTimed(double gameFrameTime, double realFrameTime) {
    (void)gameFrameTime;
    if (!database_ || unsaved_.empty()) {
        // Starting from zero gives the first retry after a failure a full interval.
        sinceRetry_ = 0.0;
        return;
    }
    sinceRetry_ += realFrameTime;
    // The engine's tolerance for due times.
    if (sinceRetry_ < kRetrySeconds - 1e-6) return;
    sinceRetry_ = 0.0;
    // A retry runs within a frame, so it fails at once on a locked file instead of waiting. The
    // wait is turned on again afterwards for ordinary writes.
    database_->waitForLock(false);
    commitUnsaved();
    database_->waitForLock(true);
}

void KeyValueStore::write(std::string_view key, Value value) {
    // Memory is updated first: commit() takes the value from values_, and the getters see it even
    // when the file fails.
    const auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    if (!database_) {
        // Only a store that was meant to use a file has values to lose.
        if (!target_.empty()) unsaved_.emplace(key);
        return;
    }
    // The file works again: what it missed meanwhile is written now.
    if (commit(key)) commitUnsaved();
}

// Each pass removes one key or returns, so the loop ends, and a file that still fails costs a
// single attempt.
void KeyValueStore::commitUnsaved() {
    while (!unsaved_.empty()) {
        // A copy, because commit() erases this entry while it holds a view of the key.
        const std::string missed = *unsaved_.begin();
        if (!commit(missed)) return;
    }
}

// The key must be in values_, as it is looked up without a check. That holds for waiting keys
// because open() empties unsaved_ before values_ can be replaced.
bool KeyValueStore::commit(std::string_view key) {
    const auto it = values_.find(key);
    // Writes the current value, not the one that failed: a key set to 1, 2 and 3 while the file
    // was locked is later written once, as 3.
    const auto error = database_->write(key, it->second);
    if (!error) {
        if (const auto done = unsaved_.find(key); done != unsaved_.end()) unsaved_.erase(done);
        return true;
    }
    notWritten_ = oneLine(*error);
    // Tested before the key is added, so a run of failures logs one line and not one per write.
    if (unsaved_.empty())
        engine_.log().write("store: writing " + database_->file().string() + " failed (" +
                            notWritten_ + "); values stay in memory until it works again");
    unsaved_.emplace(key);
    return false;
}

}  // namespace store
