#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The diagnostic log: plain lines to standard error (unless turned off) and to every sink.
class Log {
public:
    using Sink = std::function<void(std::string_view line)>;

    void write(std::string_view line);
    /// Returns an id for `removeSink`.
    int addSink(Sink sink);
    void removeSink(int id);
    void setEchoToStderr(bool echo) { echo_ = echo; }

private:
    std::vector<std::pair<int, Sink>> sinks_;
    int nextId_ = 1;
    bool echo_ = true;
};

/// Writes a line to the running engine's log (or to standard error when there is none).
void log(std::string_view line);

}  // namespace engine
