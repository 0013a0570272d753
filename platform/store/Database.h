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

/// The file could not be opened as the store. `damaged()`: the file is not a database, fails its
/// integrity check, or holds another layout, so it has to go aside; otherwise it is unusable for
/// now (no permission, locked, read-only) and must be left as it is.
class OpenError : public std::runtime_error {
public:
    OpenError(const std::string& what, bool damaged)
        : std::runtime_error(what), damaged_(damaged) {}
    bool damaged() const { return damaged_; }

private:
    bool damaged_;
};

/// One open store file: the main connection, its prepared statements (kept while it is open),
/// and the background checkpointer. WAL journal with synchronous=NORMAL: a write that returned
/// survives a killed process.
class Database {
public:
    using Value = std::variant<int, std::string>;

    /// Opens or creates the file and checks it; throws OpenError.
    static std::unique_ptr<Database> open(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::filesystem::path& file() const { return file_; }
    /// False when the file system refused the WAL journal (writes are then slower, still safe).
    bool walJournal() const { return walJournal_; }

    /// Commits one value; returns the reason when it was not written.
    std::optional<std::string> write(std::string_view key, const Value& value);
    /// Every row of an int or text value, in key byte order; throws OpenError.
    std::vector<std::pair<std::string, Value>> readAll();

private:
    Database(std::filesystem::path file, sqlite3* db);
    void configure();
    void startCheckpointer();

    std::filesystem::path file_;
    sqlite3* db_;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* selectAll_ = nullptr;
    bool walJournal_ = false;
    std::unique_ptr<Checkpointer> checkpointer_;
};

}  // namespace store
