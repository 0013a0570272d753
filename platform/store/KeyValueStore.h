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
class KeyValueStore final : public engine::EngineService {
public:
    using Value = std::variant<int, std::string>;

    static constexpr std::string_view kFileName = "prefs.sqlite";

    explicit KeyValueStore(engine::Engine& engine);
    ~KeyValueStore() override;
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// Creates `dataDir` if needed and switches to its `prefs.sqlite`: once the file is in use the
    /// store holds what it holds (values written before are dropped); when it cannot be used the
    /// values stay in memory. A damaged file is moved aside as `prefs.sqlite.damaged-<time>` and
    /// a fresh one started. Each problem is logged as one line.
    void open(const std::filesystem::path& dataDir);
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

private:
    void write(std::string_view key, Value value);
    /// Writes the key's value to the file; false (logged once per failing spell) when it failed.
    bool commit(std::string_view key);
    /// Opens `file`, or moves it aside and starts a fresh one when it is damaged.
    void openFile(const std::filesystem::path& file);
    void replaceDamaged(const std::filesystem::path& file, const std::string& reason);
    /// Switches to `database`: its rows become the values.
    void adopt(std::unique_ptr<Database> database);
    void logMemoryOnly(const std::filesystem::path& where, const std::string& why);

    engine::Engine& engine_;
    std::map<std::string, Value, std::less<>> values_;
    std::unique_ptr<Database> database_;
    /// Keys whose last write did not reach the file; written as soon as a write works again.
    std::set<std::string, std::less<>> unsaved_;
};

}  // namespace store
