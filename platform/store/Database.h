#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace store {

class Checkpointer;

/// Why a file could not be opened as the store.
enum class OpenProblem {
    /// Not a database, fails its integrity check, or holds another layout: it goes aside.
    Damaged,
    /// A database of another program: it goes aside, never written into.
    Foreign,
    /// The disk is full: the file is left as it is and may still be read.
    DiskFull,
    /// The file or its folder is read-only: left as it is, may still be read.
    ReadOnly,
    /// Anything else (no permission, locked): left as it is.
    Unusable,
};

/// The file could not be opened as the store; `problem()` says what may be done with it.
class OpenError : public std::runtime_error {
public:
    OpenError(const std::string& what, OpenProblem problem)
        : std::runtime_error(what), problem_(problem) {}
    OpenProblem problem() const { return problem_; }
    /// The file has to go aside.
    bool setAside() const {
        return problem_ == OpenProblem::Damaged || problem_ == OpenProblem::Foreign;
    }

private:
    OpenProblem problem_;
};

/// One open store file: the main connection, its prepared statements (kept while it is open),
/// and the background checkpointer. WAL journal with synchronous=NORMAL: a write that returned
/// survives a killed process.
class Database {
public:
    using Value = std::variant<int, std::string>;

    using Rows = std::vector<std::pair<std::string, Value>>;

    /// Marks a file as the store's (`PRAGMA application_id`), so another program's database at
    /// the store's path is told apart.
    static constexpr int kApplicationId = 0x53544b56;

    /// Opens or creates the file, checks it and marks it as ours; throws OpenError.
    static std::unique_ptr<Database> open(const std::filesystem::path& file);
    /// Every row of an existing store file, read without writing anything, not even its journal
    /// (for a full disk or a read-only file); throws OpenError.
    static Rows readWithoutWriting(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::filesystem::path& file() const { return file_; }
    /// False when the file system refused the WAL journal (writes are then slower, still safe).
    bool walJournal() const { return walJournal_; }

    /// Commits one value; returns the reason when it was not written.
    std::optional<std::string> write(std::string_view key, const Value& value);
    /// Whether a write waits (a quarter of a second) for another process holding the file, or
    /// fails at once; on by default.
    void waitForLock(bool wait);
    /// Every row of an int or text value, in key byte order; throws OpenError.
    Rows readAll();

private:
    Database(std::filesystem::path file, sqlite3* db);
    /// Opens `file` read-only (`uri`: a URI with its parameters) for one read.
    static std::unique_ptr<Database> openToRead(const std::filesystem::path& file,
                                                const std::string& uri);
    void configure();
    /// Throws OpenError (Foreign) unless the file is ours; true when it is ours but predates the
    /// mark.
    bool checkOwnership();
    void mark();
    void startCheckpointer();

    std::filesystem::path file_;
    sqlite3* db_;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* selectAll_ = nullptr;
    bool walJournal_ = false;
    std::unique_ptr<Checkpointer> checkpointer_;
};

}  // namespace store
