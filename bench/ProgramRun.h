#pragma once

#include <string>
#include <vector>

/// One run of a program to its end, as a whole process: what it printed on standard output, the
/// time from just before it started to its exit, and its peak resident memory. Its standard
/// error goes nowhere (the sound driver complains on a machine without speakers).
struct ProgramRun {
    std::string printed;
    double wallSeconds = 0.0;
    double peakMegabytes = 0.0;
    /// Its exit code; -1 when it did not start or did not exit by itself.
    int exitCode = -1;

    bool ok() const { return exitCode == 0; }

    /// Runs `words` (the program's path first) with this process's environment and cores.
    static ProgramRun of(std::vector<std::string> words);
};
