// stuntcar: the game's program. Window mode, or headless with a scenario script.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "GameSetUp.h"
#include "GameWindow.h"
#include "HeadlessRunner.h"
#include "LevelDrive.h"
#include "engine/PlatformClock.h"
#include "notifications/NotificationCenter.h"
#include "store/KeyValueStore.h"

namespace {

bool hasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

/// "7" or "1-12": the first and last level; none when the text is neither.
std::optional<std::pair<int, int>> levelRange(const std::string& text) {
    int first = 0;
    int last = 0;
    char dash = 0;
    char extra = 0;
    const int read = std::sscanf(text.c_str(), "%d%c%d%c", &first, &dash, &last, &extra);
    if (read == 1) last = first;
    if (!(read == 1 || (read == 3 && dash == '-')) || first < 1 || last < first) return {};
    return std::pair{first, last};
}

/// Drives each level with the autopilot and prints one line per level; exit 0 when every
/// level was completed, 1 otherwise, 2 for a bad range.
int runAutopilot(const std::string& contentDir, const std::string& levels, int car,
                 double timeLimit) {
    const auto range = levelRange(levels);
    if (!range) {
        std::cerr << "stuntcar autopilot: --levels takes N or FIRST-LAST, not '" << levels << "'\n";
        return app::kBadScript;
    }
    bool allComplete = true;
    for (int level = range->first; level <= range->second; ++level) {
        const app::LevelOutcome run = app::driveLevel(contentDir, level, car, timeLimit);
        allComplete = allComplete && run.outcome == "complete";
        std::printf("{\"level\": %d, \"car\": %d, \"outcome\": \"%s\", \"time\": %.6f}\n",
                    run.level, run.car, run.outcome.c_str(), run.seconds);
        std::fflush(stdout);
    }
    return allComplete ? app::kRanToEnd : app::kStepFailed;
}

/// Prints the notifications still to come in the store of `dataDir`, one JSON line each, by id.
int listNotifications(const std::string& dataDir) {
    const auto file = std::filesystem::path(dataDir) / store::KeyValueStore::kFileName;
    const auto now = engine::PlatformClock::system().now();
    try {
        for (const auto& n : notifications::NotificationCenter::readPending(file, now)) {
            nlohmann::ordered_json line = {
                {"id", n.id},
                {"channel", n.channel},
                {"title", n.notification.title},
                {"text", n.notification.text},
                {"due", engine::PlatformClock::format(n.notification.fireTime)}};
            std::cout << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                      << "\n";
        }
    } catch (const std::exception& e) {
        std::cerr << "stuntcar notifications: " << e.what() << "\n";
        return app::kStepFailed;
    }
    return app::kRanToEnd;
}

/// The script with two more steps: `at` seconds of play, then the picture of the next frame.
/// A script that is not an object is left for the runner to refuse.
std::string withScreenshot(const std::string& script, const std::string& file, double at) {
    nlohmann::json root = nlohmann::json::parse(script, nullptr, false);
    if (!root.is_object()) return script;
    nlohmann::json& steps = root["steps"];
    if (steps.is_null()) steps = nlohmann::json::array();
    if (!steps.is_array()) return script;
    steps.push_back({{"seconds", at}});
    steps.push_back({{"screenshot", file}});
    return root.dump();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"stuntcar: a 3D car-stunt game"};
    cli.set_version_flag("--version", std::string("stuntcar ") + STUNTCAR_VERSION);
    bool headless = false;
    std::string scriptFile;
    std::string contentDir = STUNTCAR_CONTENT_DIR;
    std::string dataDir;
    std::uint64_t seed = 0;
    cli.add_flag("--headless", headless, "run without window or sound and print a transcript");
    cli.add_option("--script", scriptFile, "scenario script to run headless (JSON)")
        ->check(CLI::ExistingFile);
    cli.add_option("--content", contentDir, "content folder (scenes, levels, cars)")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--data-dir", dataDir,
                   "store directory (default: the player's own store; with --headless a fresh "
                   "temporary one, deleted at exit)");
    auto* seedOption = cli.add_option("--seed", seed, "seed of the random generator");
    int level = 0;
    int car = 1;
    auto* levelOption = cli.add_option("--level", level, "start straight in this level (1-based)")
                            ->check(CLI::Range(1, std::numeric_limits<int>::max()));
    cli.add_option("--car", car, "the car to drive in it (1-based, default 1)")
        ->check(CLI::Range(1, std::numeric_limits<int>::max()))
        ->needs(levelOption);
    auto* autopilot =
        cli.add_subcommand("autopilot", "drive levels headlessly and report each outcome");
    std::string levels = "1";
    int autopilotCar = 1;
    double timeLimit = 300.0;
    autopilot->add_option("--levels", levels, "levels to drive: N or FIRST-LAST")->required();
    autopilot->add_option("--car", autopilotCar, "the car to drive (1-based, default 1)")
        ->check(CLI::Range(1, std::numeric_limits<int>::max()));
    autopilot->add_option("--time-limit", timeLimit, "game seconds per level before giving up")
        ->check(CLI::PositiveNumber);
    autopilot->add_option("--content", contentDir, "content folder (scenes, levels, cars)")
        ->check(CLI::ExistingDirectory);
    std::string feedUrl;
    auto* feedOption = cli.add_option("--feed-url", feedUrl,
                                      "address of the promotion feed (replaces the build's)");
    double httpTimeout = 0.0;
    auto* timeoutOption =
        cli.add_option("--http-timeout", httpTimeout, "seconds before any download gives up")
            ->check(CLI::PositiveNumber);
    std::string screenshotFile;
    auto* screenshotOption = cli.add_option(
        "--screenshot", screenshotFile,
        "draw one frame offscreen into this PNG file and exit (after the script's steps)");
    double screenshotAt = 0.0;
    cli.add_option("--at", screenshotAt, "seconds of play before the --screenshot frame")
        ->check(CLI::NonNegativeNumber)
        ->needs(screenshotOption);
    bool verbose = false;
    cli.add_flag("--verbose", verbose,
                 "playing in a window, print the diagnostic log to standard error as well as to "
                 "stuntcar.log in the data directory");
    auto* pending = cli.add_subcommand("notifications", "list the reminders still to come");
    std::string notificationsDir;
    pending->add_option("--data-dir", notificationsDir, "store directory (default: the player's)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return cli.exit(e);  // --help, --version
        std::cerr << "stuntcar: " << e.what() << " (see --help)\n";
        return app::kBadScript;
    }

    if (autopilot->parsed()) return runAutopilot(contentDir, levels, autopilotCar, timeLimit);
    if (pending->parsed()) {
        if (notificationsDir.empty()) notificationsDir = dataDir;
        if (notificationsDir.empty())
            notificationsDir = store::KeyValueStore::defaultDataDir().string();
        return listNotifications(notificationsDir);
    }
    const bool windowed = !headless && scriptFile.empty() && !*screenshotOption;
    app::RunnerOptions options;
    options.contentDir = contentDir;
    options.setUp = app::installEverything;
    options.dataDir = dataDir;
    // Playing (not --headless) keeps the player's progress.
    if (dataDir.empty() && windowed) options.dataDir = store::KeyValueStore::defaultDataDir();
    if (*seedOption) options.seed = seed;
    if (*levelOption) options.levelChoice = app::LevelChoice{level, car};
    if (*feedOption) options.feedUrl = feedUrl;
    if (*timeoutOption) options.httpTimeout = httpTimeout;
    if (windowed && hasDisplay())
        return app::playInWindow(options, std::cerr, app::PlayOptions{verbose, std::nullopt});
    if (windowed) std::cerr << "stuntcar: no display found; running headless\n";

    std::string script = "{}";
    if (!scriptFile.empty()) {
        std::ifstream in(scriptFile, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        script = text.str();
    }
    if (*screenshotOption) script = withScreenshot(script, screenshotFile, screenshotAt);
    if (!*screenshotOption) return app::runHeadless(script, options, std::cout, std::cerr);
    std::ostringstream transcript;  // only the picture is wanted
    return app::runHeadless(script, options, transcript, std::cerr);
}
