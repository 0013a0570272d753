// The window build's start and footprint, drawn offscreen (run with SDL_VIDEODRIVER=offscreen):
// from nothing to the first drawn frame of the start-up scene (engine, content, window and
// OpenGL context, font, the scene and its first frame drawn and read back), in this process and
// as the whole game program started afresh, and the peak memory of the process while a whole
// level is played and drawn at 1280 x 720.
//
// Targets: the program's first drawn frame <= 300 ms from its start, on 2 cores too (run under
// `taskset -c 0,1`: the started program inherits the cores); peak memory while playing <= 200 MB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <string>

#include "AutopilotAtTheWheel.h"
#include "GameSetUp.h"
#include "ProgramRun.h"
#include "TemporaryDirectory.h"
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

/// `stuntcar --first-frame-time --data-dir DIR`: it prints the seconds from its process's start
/// to its first drawn frame.
ProgramRun startProgram(const std::string& dataDir) {
    return ProgramRun::of({STUNTCAR_PROGRAM, "--first-frame-time", "--data-dir", dataDir});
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
        const ProgramRun run = startProgram((returning ? kept : fresh).path().string());
        if (!run.ok() || run.printed.empty())
            return state.SkipWithError("the program did not draw its first frame");
        state.SetIterationTime(std::strtod(run.printed.c_str(), nullptr));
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
