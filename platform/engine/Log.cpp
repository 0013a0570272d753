/*
 * Sends a line to standard error, while echo is on, and then to the sinks in the order they were
 * added; the free function uses the current engine's log when there is one.
 */
#include "Log.h"

#include <algorithm>
#include <cstdio>

#include "Engine.h"

namespace engine {

void Log::write(std::string_view line) {
    // The precision limits the print to the view's length, as a view need not end in a null.
    if (echo_) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    // A sink may add or remove sinks; walk a copy.
    const auto sinks = sinks_;
    for (const auto& [id, sink] : sinks) sink(line);
}

int Log::addSink(Sink sink) {
    sinks_.emplace_back(nextId_, std::move(sink));
    return nextId_++;
}

void Log::removeSink(int id) {
    std::erase_if(sinks_, [id](const auto& entry) { return entry.first == id; });
}

void log(std::string_view line) {
    if (Engine* engine = Engine::current()) {
        engine->log().write(line);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace engine
