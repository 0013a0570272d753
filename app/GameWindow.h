#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "HeadlessRunner.h"

namespace app {

struct WindowOptions {
    std::filesystem::path contentDir;
    /// The player's store.
    std::filesystem::path dataDir;
    std::optional<std::uint64_t> seed;
    std::optional<LevelChoice> levelChoice;
    std::optional<std::string> feedUrl;
    std::optional<double> httpTimeout;
};

/// Plays the game in a window until the player closes it: the world and the UI drawn each
/// frame, mouse, touch and keyboard, sound, the frame-rate target honoured. Returns the
/// program's exit code; 1 with the reason on `err` when there is no window or no OpenGL.
int playInWindow(const WindowOptions& options, std::ostream& err);

}  // namespace app
