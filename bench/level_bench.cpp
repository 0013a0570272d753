// The level scene with the game's own content: entering it with the largest level template
// (scene load, the level copy, the first physics step), one frame of a running level driven
// by the autopilot (logic and physics, no drawing), and a whole level driven by the autopilot
// beside the same number of bare Bullet steps on that level's world.
//
// Targets: entering <= 10 ms; a frame <= 0.5 ms median; a whole level at least 200 x faster
// than real time and within 1.3 x of bare Bullet. Compare figures from one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Autopilot.h"
#include "GameSetUp.h"
#include "engine/Engine.h"
#include "engine/StateValues.h"
#include "game/menu/MenuLoading.h"
#include "game/menu/lvlSelection.h"
#include "game/play/GameController.h"
#include "physics/BulletAccess.h"
#include "physics/PhysicsWorld.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
/// Frames from the scene's start to the end of the intro, after which the level runs.
constexpr int kIntroFrames = 420;
/// A level that takes longer than this (game seconds) counts as not finished.
constexpr double kLevelTimeLimit = 180.0;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// An engine over the game's content with everything installed, and the values it reports.
struct Game {
    Game() : engine(settings()) {
        engine.log().setEchoToStderr(false);
        app::installEverything(engine, values);
    }
    static engine::EngineSettings settings() {
        engine::EngineSettings s;
        s.contentDir = STUNTCAR_CONTENT_DIR;
        return s;
    }
    void startLevel(int level) {
        game::lvlSelection::lvnum = level;
        game::lvlSelection::carNum = 1;
        engine.startScene(game::MenuLoading::IngameScene);
    }

    engine::StateValues values;
    engine::Engine engine;
};

int objectCount(const nlohmann::json& object) {
    int count = 1;
    if (object.contains("children"))
        for (const auto& child : object["children"]) count += objectCount(child);
    return count;
}

/// The number of the level template with the most objects.
int largestLevel() {
    int best = 1;
    int bestCount = 0;
    for (int level = 1;; ++level) {
        std::ifstream file(std::filesystem::path(STUNTCAR_CONTENT_DIR) / "levels" /
                           ("level" + std::to_string(level) + ".json"));
        if (!file) return best;
        const int count = objectCount(nlohmann::json::parse(file));
        if (count > bestCount) {
            best = level;
            bestCount = count;
        }
    }
}

void BM_EnterLevelScene(benchmark::State& state) {
    const int level = largestLevel();
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<Game>();
        state.ResumeTiming();
        game->startLevel(level);
        game->engine.runFrame(kFrame);
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    state.SetLabel("level " + std::to_string(level));
}
BENCHMARK(BM_EnterLevelScene)->Unit(benchmark::kMillisecond);

void BM_RunningLevelFrame(benchmark::State& state) {
    const int level = largestLevel();
    Game game;
    game.startLevel(level);
    app::Autopilot autopilot(game.engine);
    for (int i = 0; i < kIntroFrames; ++i) game.engine.runFrame(kFrame);
    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = Clock::now();
        autopilot.step();
        game.engine.runFrame(kFrame);
        frames.push_back(secondsSince(start));
    }
    std::sort(frames.begin(), frames.end());
    state.counters["median_us"] = frames[frames.size() / 2] * 1e6;
    state.counters["p99_us"] = frames[frames.size() * 99 / 100] * 1e6;
    state.SetLabel("level " + std::to_string(level));
}
BENCHMARK(BM_RunningLevelFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

/// Drives level `level` with the autopilot to its end; returns the physics steps it took.
int driveLevel(Game& game, int level, bool& completed) {
    game.startLevel(level);
    app::Autopilot autopilot(game.engine);
    const auto frameLimit = static_cast<int>(kLevelTimeLimit / kFrame);
    for (int frame = 0; frame < frameLimit; ++frame) {
        if (autopilot.step() == app::Autopilot::Status::Finished) break;
        game.engine.runFrame(kFrame);
    }
    const game::GameController* controller = game::GameController::Instance();
    completed = controller && controller->isLevelComplete;
    return static_cast<int>(game.engine.gameTime() / 0.02);
}

void BM_AutopilotLevel(benchmark::State& state) {
    const auto level = static_cast<int>(state.range(0));
    double drivenSeconds = 0.0;
    double bulletSeconds = 0.0;
    double gameSeconds = 0.0;
    bool completed = false;
    for (auto _ : state) {
        Game driven;
        const auto start = Clock::now();
        const int steps = driveLevel(driven, level, completed);
        drivenSeconds += secondsSince(start);
        gameSeconds += driven.engine.gameTime();

        // The same world from the level's start, stepped by Bullet alone.
        Game bare;
        bare.startLevel(level);
        bare.engine.runFrame(kFrame);
        btDiscreteDynamicsWorld& world =
            physics::bulletWorld(bare.engine.service<physics::PhysicsWorld>());
        const auto bareStart = Clock::now();
        for (int i = 0; i < steps; ++i) world.stepSimulation(0.02f, 0, 0.02f);
        bulletSeconds += secondsSince(bareStart);
    }
    state.counters["x_real_time"] = gameSeconds / drivenSeconds;
    state.counters["vs_bullet"] = drivenSeconds / bulletSeconds;
    state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
    state.SetLabel(completed ? "completed" : "not completed");
}
BENCHMARK(BM_AutopilotLevel)->DenseRange(1, 12)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
