#pragma once

#include <filesystem>
#include <fstream>

namespace engine {
class Log;
}  // namespace engine

namespace app {

/// The diagnostic log of a played game, kept in a file of the data directory instead of the
/// terminal. Each start begins a fresh file; the previous run's stays beside it, as
/// `stuntcar.log.1`, for a run that went wrong.
class LogFile {
public:
    static constexpr const char* kFileName = "stuntcar.log";

    /// Writes every later line of `log` to the file, a line at a time so a crash loses none.
    /// Without a writable file the lines are dropped here (see `writing`).
    LogFile(engine::Log& log, const std::filesystem::path& dataDir);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    /// False when the file could not be made: the lines then need another way out.
    bool writing() const { return file_.is_open(); }

private:
    engine::Log& log_;
    std::ofstream file_;
    int sink_ = 0;
};

}  // namespace app
