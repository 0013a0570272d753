#pragma once

#include <cstdint>

#include <string>
#include <utility>
#include <vector>

namespace tween {

/// What a tween does when it reaches its target: end there, jump back to the start and replay
/// (forever), or run back to the start and again to the target (forever).
enum class LoopMode { None, Loop, PingPong };

/// Every mode with its scene-file name ("none", "loop", "pingPong").
std::vector<std::pair<std::string, LoopMode>> loopModeNames();

/// Where a tween stands on its clock: the uneased progress from start (0) to target (1), and
/// whether it has ended.
struct Progress {
    float fraction = 0.0f;
    bool finished = false;
    /// Whole legs run so far (a loop jumps back to its start at each new one).
    std::uint64_t leg = 0;
};

/// Progress at clock time `now` (seconds) of a tween that starts moving at `start` and takes
/// `duration` seconds per leg. Derived from the elapsed time alone, so loops keep their phase
/// over any number of repeats. A run ends once start + duration is reached (engine::isReached);
/// at a loop's boundary the loop shows its start, a ping-pong its target or its start. A loop
/// of no duration would repeat without moving: it ends at once on its target instead.
Progress progressAt(LoopMode mode, double now, double start, double duration);

}  // namespace tween
