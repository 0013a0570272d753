#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// Runs jobs side by side, each in a child process of its own, at most `workers` at a time, and
/// hands their results back in job order.
///
/// A child is a copy of this process as it was when the job started: nothing the job changes
/// reaches this process or another job. That is what lets jobs run together that could not
/// share a process, such as engines, which share the process-wide handle table and the game's
/// statics. Call it only while this process runs no other thread, and with standard output
/// flushed, since a child starts with a copy of both.
class WorkerProcesses {
public:
    /// A job's work, run in the child; returns its result as text.
    using Job = std::function<std::string(std::size_t index)>;
    /// Runs in this process for every job, in job order: its result, or none when the child
    /// ended without giving one (a crash).
    using Result = std::function<void(std::size_t index, const std::optional<std::string>& result)>;

    static void run(std::size_t count, int workers, const Job& job, const Result& result);

private:
    struct Child {
        int pid;
        int pipe;
        std::size_t index;
    };
    /// Forks the child of job `index`; its result comes through `Child::pipe`.
    static std::optional<Child> start(std::size_t index, const Job& job);
    /// Waits for one of the running children to end and takes its result.
    static void finishOne(std::vector<Child>& running,
                          std::vector<std::optional<std::string>>& results,
                          std::vector<bool>& ended);
    /// Everything the child wrote, once it has ended; none when it did not end normally.
    static std::optional<std::string> collect(const Child& child, int status);
};

}  // namespace app
