/*
 * Copies log lines to a file through a sink that captures this, so the destructor removes the sink
 * before file_ is destroyed.
 */
#include "LogFile.h"

#include <string_view>
#include <system_error>

#include "engine/Log.h"

namespace app {

LogFile::LogFile(engine::Log& log, const std::filesystem::path& dataDir) : log_(log) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::create_directories(dataDir, ignored);
    const fs::path path = dataDir / kFileName;
    // Must come before the open, whose trunc would empty the previous run's log.
    fs::rename(path, fs::path(path).concat(".1"), ignored);
    file_.open(path, std::ios::out | std::ios::trunc);
    sink_ = log_.addSink([this](std::string_view line) {
        file_ << line << '\n';
        file_.flush();
    });
}

LogFile::~LogFile() {
    log_.removeSink(sink_);
}

}  // namespace app
