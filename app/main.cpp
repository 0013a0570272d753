// stuntcar: the game's program. Window mode, or headless with a scenario script.
#include <charconv>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "AutopilotCommand.h"
#include "ContentDir.h"
#include "GameSetUp.h"
#include "GameWindow.h"
#include "HeadlessRunner.h"
#include "NumberList.h"
#include "TemporaryDirectory.h"
#include "engine/PlatformClock.h"
#include "notifications/NotificationCenter.h"
#include "store/KeyValueStore.h"

namespace {

/// Exit code when the program cannot start at all (no content, no display).
constexpr int kCannotStart = 1;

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

/// Accepts the digits of a whole number only, so "--level abc" is told what is wrong with it
/// rather than that a conversion failed.
const CLI::Validator kWholeNumber(
    [](std::string& text) -> std::string {
        int number = 0;
        const char* end = text.data() + text.size();
        const auto [stop, problem] = std::from_chars(text.data(), end, number);
        if (problem == std::errc::result_out_of_range) return "'" + text + "' is out of range";
        if (problem != std::errc() || stop != end) return "'" + text + "' is not a whole number";
        return "";
    },
    "WHOLE NUMBER");

/// How many levels and cars the content holds, for the options that pick one of them.
struct Choices {
    int levels = 0;
    int cars = 0;
};

/// True when `number` is one of the `count` things; else says so on standard error.
bool withinCount(const std::string& command, const char* option, int number, int count,
                 const char* things) {
    if (number >= 1 && number <= count) return true;
    std::cerr << command << ": " << option << " " << number << ": there are " << count << " "
              << things << " (1-" << count << ")\n";
    return false;
}

/// Exit 2 when --level or --car (`level` and `car` when given) picks what the content does not
/// hold, or a car without its level; none when they are fine.
std::optional<int> refusedChoice(std::optional<int> level, std::optional<int> car,
                                 const Choices& choices) {
    if (level && !withinCount("stuntcar", "--level", *level, choices.levels, "levels"))
        return app::kBadScript;
    if (car && !withinCount("stuntcar", "--car", *car, choices.cars, "cars"))
        return app::kBadScript;
    if (!car || level) return std::nullopt;
    std::cerr << "stuntcar: --car picks the car of --level N; give --level too\n";
    return app::kBadScript;
}

bool allWithinCount(const std::string& command, const char* option, const std::vector<int>& numbers,
                    int count, const char* things) {
    for (int number : numbers)
        if (!withinCount(command, option, number, count, things)) return false;
    return true;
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
            ->check(kWholeNumber);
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

/// Drives what the arguments ask for; exit 2 for a bad list or a level or car the content does
/// not have, else the command's exit code.
int runAutopilot(const AutopilotArguments& a, const std::string& contentDir,
                 const Choices& choices) {
    const std::string command = "stuntcar autopilot";
    app::AutopilotPlan plan;
    plan.contentDir = contentDir;
    const auto levels = numbersOf("--levels", a.levels);
    if (!levels) return app::kBadScript;
    if (!allWithinCount(command, "--levels", *levels, choices.levels, "levels"))
        return app::kBadScript;
    plan.levels = *levels;
    plan.cars = {a.car};
    if (*a.carsOption) {
        const auto cars = numbersOf("--cars", a.cars);
        if (!cars) return app::kBadScript;
        plan.cars = *cars;
    }
    if (!a.unlocked && !allWithinCount(command, *a.carsOption ? "--cars" : "--car", plan.cars,
                                       choices.cars, "cars"))
        return app::kBadScript;
    if (a.unlocked) plan.cars.clear();
    plan.drive.timeLimit = a.timeLimit;
    if (a.fullGas) plan.drive.pedals = app::Autopilot::Pedals::FullGas;
    plan.jobs = a.jobs;
    plan.repeat = a.repeat;
    return app::runAutopilot(plan, std::cout, std::cerr);
}

/// Prints the notifications still to come in the store of `dataDir`, one JSON line each, by id;
/// exit 1 when there is no store there to read.
int listNotifications(const std::string& dataDir) {
    const auto file = std::filesystem::path(dataDir) / store::KeyValueStore::kFileName;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        std::cerr << "stuntcar notifications: no store in " << dataDir << " (" << file.string()
                  << " is missing)\n";
        return app::kStepFailed;
    }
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

int noDesktopSession() {
    std::cerr << "stuntcar: the game plays in a window and needs a desktop session (DISPLAY or "
                 "WAYLAND_DISPLAY); without one try xvfb-run stuntcar, or --headless\n";
    return kCannotStart;
}

/// The content folder: the one given, else the one beside the program; empty (and the reason
/// on standard error) when there is none.
std::string contentFolder(const std::string& given) {
    if (!given.empty()) return given;
    const auto found = app::ContentDir::beside(app::ContentDir::runningProgram());
    if (found) return found->string();
    std::cerr << "stuntcar: cannot find the game's content (no share/stuntcar/content beside "
                 "the program, no build tree's "
              << app::ContentDir::kMarkerName << "); name the folder with --content DIR\n";
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"stuntcar: a 3D car-stunt game"};
    cli.set_version_flag("--version", std::string("stuntcar ") + STUNTCAR_VERSION);
    cli.footer(
        "Without options the game plays in a window, which needs a desktop session; progress is "
        "kept in $XDG_DATA_HOME/stuntcar (else ~/.local/share/stuntcar). Exit 1 when it cannot "
        "start, 2 for a bad command line. See stuntcar(6).");
    bool headless = false;
    std::string scriptFile;
    std::string contentDir;
    std::string dataDir;
    std::uint64_t seed = 0;
    cli.add_flag("--headless", headless, "run without window or sound and print a transcript");
    cli.add_option("--script", scriptFile, "scenario script to run headless (JSON)")
        ->check(CLI::ExistingFile);
    cli.add_option("--content", contentDir,
                   "content folder (scenes, levels, cars); default: ../share/stuntcar/content "
                   "beside the program, else the source tree of a build")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--data-dir", dataDir,
                   "store directory (default: the player's own store; with --headless a fresh "
                   "temporary one, deleted at exit)");
    auto* seedOption = cli.add_option("--seed", seed, "seed of the random generator");
    int level = 0;
    int car = 1;
    auto* levelOption =
        cli.add_option("--level", level, "start straight in this level (1 to the number of levels)")
            ->check(kWholeNumber);
    auto* carOption =
        cli.add_option("--car", car, "the car to drive in it (1 to the number of cars, default 1)")
            ->check(kWholeNumber);
    auto* autopilot =
        cli.add_subcommand("autopilot", "drive levels headlessly and report each outcome");
    AutopilotArguments autopilotArguments;
    addAutopilotOptions(*autopilot, autopilotArguments, contentDir);
    // The program's own options (--data-dir, --seed, --verbose…) may follow the subcommand.
    autopilot->fallthrough();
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
    pending->fallthrough();
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return cli.exit(e);  // --help, --version
        std::cerr << "stuntcar: " << e.what() << " (see --help)\n";
        return app::kBadScript;
    }

    if (pending->parsed()) {
        if (notificationsDir.empty()) notificationsDir = dataDir;
        if (notificationsDir.empty())
            notificationsDir = store::KeyValueStore::defaultDataDir().string();
        return listNotifications(notificationsDir);
    }
    const bool windowed =
        !headless && scriptFile.empty() && !*screenshotOption && !autopilot->parsed();
    contentDir = contentFolder(contentDir);
    if (contentDir.empty()) return kCannotStart;
    const app::ContentDir content(contentDir);
    const Choices choices{content.levels(), content.cars()};
    if (autopilot->parsed()) return runAutopilot(autopilotArguments, contentDir, choices);
    const auto given = [](const CLI::Option* option, int value) {
        return *option ? std::optional(value) : std::nullopt;
    };
    if (const auto refused =
            refusedChoice(given(levelOption, level), given(carOption, car), choices))
        return *refused;
    // A wrong choice is told first; then, before anything is built, a window needs a desktop
    // session, and the program says so.
    if (windowed && !firstFrameTime && !hasDisplay()) return noDesktopSession();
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
    if (windowed)
        return app::playInWindow(options, std::cerr, app::PlayOptions{verbose, std::nullopt});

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
