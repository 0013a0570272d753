#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace engine {
class Engine;
class StateValues;
}  // namespace engine

namespace app {

/// A level and car chosen on the command line (1-based, as the menu numbers them).
struct LevelChoice {
    int level = 1;
    int car = 1;
};

struct RunnerOptions {
    std::filesystem::path contentDir;
    /// The store's directory; empty: a fresh temporary one, deleted when the run ends, so a
    /// headless run never touches the player's own store.
    std::filesystem::path dataDir;
    /// Overrides the script's seed.
    std::optional<std::uint64_t> seed;
    /// Chooses this level and car and starts in the level scene instead of the script's scene.
    std::optional<LevelChoice> levelChoice;
    /// Replaces the build's address of the promotion feed.
    std::optional<std::string> feedUrl;
    /// Replaces the total timeout of every download, in seconds.
    std::optional<double> httpTimeout;
    /// Registers the component types and state values of the game on a new engine.
    std::function<void(engine::Engine&, engine::StateValues&)> setUp;
};

/// Exit codes of a headless run.
enum ExitCode : int { kRanToEnd = 0, kStepFailed = 1, kBadScript = 2 };

/// Runs a scenario script without window or sound and writes the transcript to `out`; a
/// failure's reason goes to `err` as one line.
int runHeadless(const std::string& scriptText, const RunnerOptions& options, std::ostream& out,
                std::ostream& err);

}  // namespace app
