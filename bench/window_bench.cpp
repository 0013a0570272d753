// The window build's start and footprint, drawn offscreen (run with SDL_VIDEODRIVER=offscreen):
// from nothing to the first drawn frame of the start-up scene (engine, content, window and
// OpenGL context, font, the scene and its first frame drawn and read back), in this process and
// as the whole game program started afresh, and the peak memory of the process while a whole
// level is played and drawn at 1280 x 720.
//
// Targets: the program's first drawn frame <= 300 ms from its start, on 2 cores too (run under
// `taskset -c 0,1`: the started program inherits the cores); peak memory while playing <= 200 MB.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "AutopilotAtTheWheel.h"
#include "TemporaryDirectory.h"
#include "GameSetUp.h"
#include "WindowView.h"
#include "engine/Engine.h"
#include "engine/StateValues.h"
#include "game/menu/MenuLoading.h"
#include "game/menu/lvlSelection.h"
#include "game/play/GameController.h"
#include "render/Screenshot.h"
#include "system/BuildSettings.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kBusiestLevel = 12;
/// Game seconds after which a level that has not ended is given up.
constexpr double kLevelTimeLimit = 180.0;

struct Game {
    Game() : engine(settings()) {
        engine.log().setEchoToStderr(false);
        app::installEverything(engine, values);
        // Nothing listens there: the feed fails at once, as on a machine offline.
        engine.service<sys::Build>().overrideFeedUrl("http://127.0.0.1:1/Apps.xml");
    }
    static engine::EngineSettings settings() {
        engine::EngineSettings s;
        s.contentDir = STUNTCAR_CONTENT_DIR;
        return s;
    }
    engine::Engine engine;
    engine::StateValues values;
};

const render::GlWindow::Options kWindow{"stuntcar", 1280, 720, true};

void BM_StartToFirstDrawnFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    for (auto _ : state) {
        Game game;
        app::WindowView view(game.engine, kWindow);
        game.engine.startScene(game.engine.buildScenes().front());
        game.engine.runFrame(kFrame);
        view.draw();
        // Reading a pixel waits until the frame is really drawn.
        benchmark::DoNotOptimize(render::readPixels(1, 1));
    }
}
BENCHMARK(BM_StartToFirstDrawnFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

/// What one start of the game program to its first frame gave.
struct ProgramStart {
    /// From just before the program was started to its exit, seen from here.
    double wallSeconds = 0.0;
    /// What the program printed: from its process's start to its first drawn frame.
    double reportedSeconds = 0.0;
    bool ok = false;
};

/// Starts `stuntcar --first-frame-time --data-dir DIR` and reads what it prints; its standard
/// error (the sound driver's complaints on a machine without speakers) goes nowhere.
ProgramStart startProgram(const std::string& dataDir) {
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> words{STUNTCAR_PROGRAM, "--first-frame-time", "--data-dir", dataDir};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string printed;
    char buffer[256];
    for (ssize_t n = 0; spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;)
        printed.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child) return {};
    ProgramStart result;
    result.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !printed.empty();
    if (result.ok) result.reportedSeconds = std::strtod(printed.c_str(), nullptr);
    return result;
}

/// The game program started afresh to its first drawn frame, as the player starts it: its own
/// figure (process start to the frame read back) is the time; the whole process to its exit,
/// teardown included, is `wall_ms`. Argument 1: on the store an earlier start left, as for a
/// returning player; 0: on a fresh store each time, as on the first start ever.
void BM_ProgramStartToFirstDrawnFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const bool returning = state.range(0) == 1;
    app::TemporaryDirectory kept("stuntcar-bench-store-");
    if (returning) startProgram(kept.path().string());
    double wall = 0.0;
    for (auto _ : state) {
        app::TemporaryDirectory fresh("stuntcar-bench-store-");
        const ProgramStart run = startProgram((returning ? kept : fresh).path().string());
        if (!run.ok) return state.SkipWithError("the program did not draw its first frame");
        state.SetIterationTime(run.reportedSeconds);
        wall += run.wallSeconds;
    }
    state.counters["wall_ms"] =
        benchmark::Counter(wall * 1000.0, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ProgramStartToFirstDrawnFrame)
    ->ArgName("returning")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_PeakMemoryPlayingTheBusiestLevel(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    int frames = 0;
    for (auto _ : state) {
        Game game;
        app::WindowView view(game.engine, kWindow);
        game::lvlSelection::lvnum = kBusiestLevel;
        game::lvlSelection::carNum = 1;
        game.engine.startScene(game::MenuLoading::IngameScene);
        const app::AutopilotAtTheWheel driver(game.engine);
        while (game.engine.gameTime() < kLevelTimeLimit) {
            game.engine.runFrame(kFrame);
            view.draw();
            view.present();
            ++frames;
            const game::GameController* level = game::GameController::Instance();
            if (!level || level->isLevelComplete || level->isLevelFail) break;
        }
    }
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["frames"] = frames;
}
BENCHMARK(BM_PeakMemoryPlayingTheBusiestLevel)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
