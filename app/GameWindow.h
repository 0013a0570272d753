#pragma once

#include <cstdint>
#include <optional>
#include <ostream>

#include "HeadlessRunner.h"

namespace app {

/// How a played game talks to the terminal and when it stops.
struct PlayOptions {
    /// The diagnostic log goes to the terminal's standard error too, not only to its file.
    bool verbose = false;
    /// Stop after that many frames, as if the player had closed the window.
    std::optional<std::uint64_t> frames;
    /// After the first frame is drawn, write the seconds since the process started to this
    /// stream (one line) and stop.
    std::ostream* firstFrameTime = nullptr;
};

/// Plays the game in a window until the player closes it: the world and the UI drawn each
/// frame, mouse, touch, keyboard and gamepads, sound, the frame-rate target honoured. The window
/// opens at the size and fullscreen the player left it in (see WindowPreferences). The options are
/// a run's, with the player's store as its data directory and a fresh seed unless one is given. The
/// diagnostic log is written to a LogFile in that directory. Returns the program's exit code; 1
/// with the reason on `err` when there is no window or no OpenGL.
int playInWindow(const RunnerOptions& options, std::ostream& err, const PlayOptions& play = {});

}  // namespace app
