#pragma once

#include <cstdint>
#include <optional>
#include <ostream>

#include "HeadlessRunner.h"

namespace app {

/// Plays the game in a window until the player closes it: the world and the UI drawn each
/// frame, mouse, touch and keyboard, sound, the frame-rate target honoured. The options are a
/// run's, with the player's store as its data directory and a fresh seed unless one is given.
/// Returns the program's exit code; 1 with the reason on `err` when there is no window or no
/// OpenGL. `frames`: stop after that many frames, as if the player had closed the window.
int playInWindow(const RunnerOptions& options, std::ostream& err,
                 std::optional<std::uint64_t> frames = std::nullopt);

}  // namespace app
