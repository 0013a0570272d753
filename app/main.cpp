// stuntcar: the game's program. Window mode, or headless with a scenario script.
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "AutopilotCommand.h"
#include "GameSetUp.h"
#include "GameWindow.h"
#include "HeadlessRunner.h"
#include "NumberList.h"
#include "TemporaryDirectory.h"
#include "engine/PlatformClock.h"
#include "notifications/NotificationCenter.h"
#include "store/KeyValueStore.h"

namespace {

bool hasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

/// The numbers of a list option ("7", "1-12", "1,3,5-10"); none, with the reason on standard
/// error, when the text is not such a list.
std::optional<std::vector<int>> numbersOf(const std::string& option, const std::string& text) {
    auto numbers = app::NumberList::parse(text);
    if (!numbers)
        std::cerr << "stuntcar autopilot: " << option
                  << " takes N, FIRST-LAST or a list of those separated by commas, not '" << text
                  << "'\n";
    return numbers;
}

/// What the autopilot subcommand was given.
struct AutopilotArguments {
    std::string levels = "1";
    int car = 1;
    std::string cars;
    /// Set when --cars was given.
    CLI::Option* carsOption = nullptr;
    bool unlocked = false;
    bool fullGas = false;
    double timeLimit = 300.0;
    int jobs = 1;
    int repeat = 1;
};

void addAutopilotOptions(CLI::App& autopilot, AutopilotArguments& a, std::string& contentDir) {
    autopilot
        .add_option("--levels", a.levels, "levels to drive: N, FIRST-LAST or a list like 1,3,5-10")
        ->required();
    CLI::Option* car =
        autopilot.add_option("--car", a.car, "the car to drive (1-based, default 1)")
            ->check(CLI::Range(1, std::numeric_limits<int>::max()));
    a.carsOption = autopilot.add_option(
        "--cars", a.cars, "drive every level with each of these cars: K, A-B or a list");
    CLI::Option* unlocked =
        autopilot.add_flag("--unlocked", a.unlocked,
                           "drive every level with each car unlocked by the time it is reached");
    car->excludes(a.carsOption)->excludes(unlocked);
    a.carsOption->excludes(unlocked);
    autopilot.add_flag("--full-gas", a.fullGas,
                       "steer only: gas held down, never a brake; fine unless a car gets stuck");
    autopilot
        .add_option("--jobs", a.jobs,
                    "runs driven side by side, each in a process of its own (default 1)")
        ->check(CLI::Range(1, 1024));
    autopilot
        .add_option("--repeat", a.repeat,
                    "drive the whole list this many times over (with one job, all in one "
                    "process): a soak run (default 1)")
        ->check(CLI::Range(1, 1000000));
    autopilot.add_option("--time-limit", a.timeLimit, "game seconds per level before giving up")
        ->check(CLI::PositiveNumber);
    autopilot.add_option("--content", contentDir, "content folder (scenes, levels, cars)")
        ->check(CLI::ExistingDirectory);
}

/// Drives what the arguments ask for; exit 2 for a bad list, else the command's exit code.
int runAutopilot(const AutopilotArguments& a, const std::string& contentDir) {
    app::AutopilotPlan plan;
    plan.contentDir = contentDir;
    const auto levels = numbersOf("--levels", a.levels);
    if (!levels) return app::kBadScript;
    plan.levels = *levels;
    plan.cars = {a.car};
    if (*a.carsOption) {
        const auto cars = numbersOf("--cars", a.cars);
        if (!cars) return app::kBadScript;
        plan.cars = *cars;
    }
    if (a.unlocked) plan.cars.clear();
    plan.drive.timeLimit = a.timeLimit;
    if (a.fullGas) plan.drive.pedals = app::Autopilot::Pedals::FullGas;
    plan.jobs = a.jobs;
    plan.repeat = a.repeat;
    return app::runAutopilot(plan, std::cout, std::cerr);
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
    AutopilotArguments autopilotArguments;
    addAutopilotOptions(*autopilot, autopilotArguments, contentDir);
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
    bool firstFrameTime = false;
    cli.add_flag("--first-frame-time", firstFrameTime,
                 "open the window, draw the first frame, print the seconds from the process's "
                 "start to then and exit (on a fresh temporary store unless --data-dir is given)");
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

    if (autopilot->parsed()) return runAutopilot(autopilotArguments, contentDir);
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
    if (firstFrameTime) {
        // The player's store stays untouched; the window opens whatever the display variables
        // say, so that SDL's offscreen driver can be timed too.
        std::optional<app::TemporaryDirectory> temporary;
        if (dataDir.empty()) options.dataDir = temporary.emplace("stuntcar-store-").path();
        app::PlayOptions play{verbose, std::nullopt, &std::cout};
        return app::playInWindow(options, std::cerr, play);
    }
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
