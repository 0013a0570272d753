/*
 * Spawns a program with its standard output on a pipe, drains the pipe, then reaps the child for
 * its exit status and peak memory.
 */
#include "ProgramRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace {

/// Everything the pipe gives until the writer closes it.
std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n = 0; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

}  // namespace

ProgramRun ProgramRun::of(std::vector<std::string> words) {
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must close before reading, or readAll would never see the
    // end of the pipe and would hang.
    close(out[1]);
    ProgramRun run;
    if (spawned == 0) run.printed = readAll(out[0]);
    close(out[0]);
    int status = 0;
    rusage usage{};
    // Waiting only after the drain matters: a child that fills the pipe blocks until someone
    // reads.
    if (spawned != 0 || wait4(child, &status, 0, &usage) != child) return {};
    run.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    // A child killed by a signal keeps exitCode at -1, but its output, time and memory are still
    // reported.
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}
