#include "WorkerProcesses.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace app {

namespace {

/// Writes all of `text`; false when the pipe refused.
bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::optional<WorkerProcesses::Child> WorkerProcesses::start(std::size_t index, const Job& job) {
    int ends[2];
    if (::pipe(ends) != 0) return std::nullopt;
    const int pid = ::fork();
    if (pid < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(ends[0]);
        const bool written = writeAll(ends[1], job(index));
        // No exit handlers or buffers of the parent's copy: the child's only output is the pipe.
        ::_exit(written ? 0 : 1);
    }
    ::close(ends[1]);
    return Child{pid, ends[0], index};
}

std::optional<std::string> WorkerProcesses::collect(const Child& child, int status) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(child.pipe, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(child.pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

void WorkerProcesses::run(std::size_t count, int workers, const Job& job, const Result& result) {
    std::vector<std::optional<std::string>> results(count);
    std::vector<bool> ended(count, false);
    std::vector<Child> running;
    const std::size_t most = static_cast<std::size_t>(std::max(workers, 1));
    std::size_t next = 0;
    std::size_t delivered = 0;
    while (delivered < count) {
        for (; next < count && running.size() < most; ++next) {
            const std::optional<Child> child = start(next, job);
            if (child)
                running.push_back(*child);
            else
                ended[next] = true;
        }
        if (!running.empty()) finishOne(running, results, ended);
        for (; delivered < count && ended[delivered]; ++delivered)
            result(delivered, results[delivered]);
    }
}

void WorkerProcesses::finishOne(std::vector<Child>& running,
                                std::vector<std::optional<std::string>>& results,
                                std::vector<bool>& ended) {
    // A child's result is a line or two, well inside a pipe's buffer: it can write it all and
    // end before anyone reads.
    int status = 0;
    const int pid = ::waitpid(-1, &status, 0);
    if (pid < 0) {
        // No child left to wait for, which cannot be while these run: count them as lost.
        for (const Child& c : running) {
            ::close(c.pipe);
            ended[c.index] = true;
        }
        running.clear();
        return;
    }
    const auto child = std::find_if(running.begin(), running.end(),
                                    [pid](const Child& c) { return c.pid == pid; });
    if (child == running.end()) return;
    results[child->index] = collect(*child, status);
    ended[child->index] = true;
    running.erase(child);
}

}  // namespace app
