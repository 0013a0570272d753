// The finish celebration at 1280 x 720 in an offscreen OpenGL context: level 1 driven by the
// autopilot to its finish, then half a second or two seconds more. A frame drawn with the
// celebration shown, and the same frame with it hidden, so the difference is what the particles
// cost; and a frame of the engine's steps with it shown, for the simulation's share.
//
// Run with SDL_VIDEODRIVER=offscreen (and taskset -c 0,1 for 2 cores); each drawn frame ends in
// glFinish so the software rasteriser's work is counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <epoxy/gl.h>

#include "AutopilotAtTheWheel.h"
#include "FrameReport.h"
#include "GameSetUp.h"
#include "engine/Engine.h"
#include "engine/StateValues.h"
#include "game/menu/MenuLoading.h"
#include "game/menu/lvlSelection.h"
#include "game/play/GameController.h"
#include "render/Drawables.h"
#include "render/GlRenderer.h"
#include "render/GlWindow.h"
#include "render/ParticleSystem.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kMostFramesToFinish = 60 * 120;

using Clock = std::chrono::steady_clock;

struct FinishedLevel {
    /// `framesAfter`: frames from the finish to the measured picture.
    explicit FinishedLevel(int framesAfter = 30)
        : window({"particles bench", kWidth, kHeight, true}), engine(settings()), renderer(engine) {
        engine.log().setEchoToStderr(false);
        app::installEverything(engine, values);
        engine.setScreenSize(kWidth, kHeight);
        game::lvlSelection::lvnum = 1;
        game::lvlSelection::carNum = 1;
        engine.startScene(game::MenuLoading::IngameScene);
        const app::AutopilotAtTheWheel driver(engine);
        for (int i = 0; i < kMostFramesToFinish && !finished(); ++i) engine.runFrame(kFrame);
        for (int i = 0; i < framesAfter; ++i) engine.runFrame(kFrame);
        for (engine::SceneObject* o : engine.findObjects("FinishEffect", true)) effect = o;
    }
    static engine::EngineSettings settings() {
        engine::EngineSettings s;
        s.contentDir = STUNTCAR_CONTENT_DIR;
        return s;
    }
    bool finished() const {
        const game::GameController* game = game::GameController::Instance();
        return game && game->isLevelComplete;
    }
    std::size_t particles() {
        std::size_t n = 0;
        for (render::ParticleSystem* s : engine.service<render::Drawables>().particleSystems())
            n += s->liveCount();
        return n;
    }

    render::GlWindow window;
    engine::StateValues values;
    engine::Engine engine;
    render::GlRenderer renderer;
    engine::SceneObject* effect = nullptr;
};

void report(benchmark::State& state, std::vector<double>& frames, std::size_t particles) {
    reportFrames(state, frames);
    state.counters["particles"] = static_cast<double>(particles);
}

/// Arguments: 1 the celebration shown, 0 hidden (the same picture without it); frames from the
/// finish (30: the first burst of confetti; 120: the most particles, confetti and shells).
void BM_DrawFinishFrame(benchmark::State& state) {
    FinishedLevel level(static_cast<int>(state.range(1)));
    if (!level.effect) {
        state.SkipWithError("level 1 was not finished");
        return;
    }
    // Hidden, the same camera draws the same world without the particles.
    if (state.range(0) == 0) level.effect->setActive(false);
    const std::size_t particles = level.particles();
    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = Clock::now();
        level.renderer.draw(kWidth, kHeight);
        glFinish();
        frames.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    report(state, frames, particles);
}
BENCHMARK(BM_DrawFinishFrame)
    ->Args({1, 30})
    ->Args({0, 30})
    ->Args({1, 120})
    ->Args({0, 120})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

/// The engine's frame (physics, every step, the particles' simulation) with the celebration
/// running; no drawing.
void BM_StepFinishFrame(benchmark::State& state) {
    FinishedLevel level;
    std::vector<double> frames;
    std::size_t most = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        level.engine.runFrame(kFrame);
        frames.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        most = std::max(most, level.particles());
    }
    report(state, frames, most);
}
BENCHMARK(BM_StepFinishFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
