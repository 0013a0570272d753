#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/EngineService.h"
#include "engine/EngineSystem.h"

namespace engine {
class Engine;
}  // namespace engine

namespace store {

class Database;

/// The game's key-value store of ints and strings, reached as `engine.service<KeyValueStore>()`.
///
/// Reads come from memory; each write is committed to the file `prefs.sqlite` before the call
/// returns. Until `open` succeeds (or when its directory or file cannot be used) the store keeps
/// its values in memory only, so game code never has to check. Main thread only.
///
/// A key holds one type: writing an int over a string key makes it an int; reading a key as the
/// other type yields the default, while `hasKey` stays true. Keys are exact and case-sensitive.
///
/// A write the file refuses (another process holds it, the disk is full) stays in memory and is
/// tried again every `kRetrySeconds` of real time and at exit; at exit each value that still
/// could not be written is logged, one line per key.
class KeyValueStore final : public engine::EngineService, public engine::EngineSystem {
public:
    using Value = std::variant<int, std::string>;

    static constexpr std::string_view kFileName = "prefs.sqlite";
    /// Real seconds between tries of the writes the file refused. A try never waits for another
    /// process holding the file, so it costs a frame nothing.
    static constexpr double kRetrySeconds = 2.0;

    explicit KeyValueStore(engine::Engine& engine);
    ~KeyValueStore() override;
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// Creates `dataDir` if needed and switches to its `prefs.sqlite`: once the file is in use the
    /// store holds what it holds (values written before are dropped); when it cannot be used the
    /// values stay in memory. A damaged file is moved aside as `prefs.sqlite.damaged-<time>` and
    /// a fresh one started, and so is another program's database. On a full disk or a read-only
    /// file or folder the saved values are read and new ones kept in memory. Each problem is
    /// logged as one line.
    void open(const std::filesystem::path& dataDir);
    /// Writes what the file missed; logs each value that still could not be written, naming its
    /// key, and counts it as lost. Runs at exit (the destructor) or when the caller ends a run.
    void flush();
    /// `$XDG_DATA_HOME/stuntcar` when that is an absolute path, else `~/.local/share/stuntcar`.
    static std::filesystem::path defaultDataDir();
    /// The file writes go to, or empty while the store works in memory.
    std::filesystem::path file() const;

    int getInt(std::string_view key, int defaultValue = 0) const;
    std::string getString(std::string_view key, std::string_view defaultValue = "") const;
    void setInt(std::string_view key, int value);
    void setString(std::string_view key, std::string_view value);
    bool hasKey(std::string_view key) const;
    /// Every key with its value, sorted by the key's bytes.
    std::vector<std::pair<std::string, Value>> all() const;

    /// Frame step 7: the timer of the tries of refused writes, in real seconds.
    void advanceTimed(double gameFrameTime, double realFrameTime) override;

private:
    void write(std::string_view key, Value value);
    /// Writes the key's value to the file; false (logged once per failing spell) when it failed.
    bool commit(std::string_view key);
    /// Commits the unsaved keys in order until one fails.
    void commitUnsaved();
    /// Opens `file`, or moves it aside and starts a fresh one when it is damaged or foreign.
    void openFile(const std::filesystem::path& file);
    void replaceDamaged(const std::filesystem::path& file, const std::string& description);
    /// Reads the values of a file that cannot be written (`problem` says why) and keeps new
    /// ones in memory.
    void readWithoutWriting(const std::filesystem::path& file, const std::string& problem,
                            const std::string& reason);
    /// Switches to `database`: its rows become the values.
    void adopt(std::unique_ptr<Database> database);
    void logMemoryOnly(const std::filesystem::path& where, const std::string& why);

    engine::Engine& engine_;
    std::map<std::string, Value, std::less<>> values_;
    std::unique_ptr<Database> database_;
    /// The file `open` was asked to use, kept while the values stay in memory instead.
    std::filesystem::path target_;
    /// Why the last value did not reach the file (for the lines that name lost keys).
    std::string notWritten_;
    /// Keys whose last write did not reach the file; written as soon as a write works again.
    std::set<std::string, std::less<>> unsaved_;
    /// Real seconds since the last try of the unsaved keys.
    double sinceRetry_ = 0.0;
};

}  // namespace store
