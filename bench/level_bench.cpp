// The level scene with the game's own content: entering it with the largest level template
// (scene load, the level copy, the first physics step; from cold files and again, as when a
// player comes back from the menu), one frame of a running level driven
// by the autopilot (logic and physics, no drawing), and a whole level driven by the autopilot
// from its loaded scene to the finish beside the same physics steps on that level's world
// stepped by Bullet alone (built by the engine, the car put on the driven path).
//
// Targets: entering <= 10 ms; a frame <= 0.5 ms median; a whole level at least 200 x faster
// than real time and within 1.3 x of bare Bullet. Compare figures from one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AutopilotAtTheWheel.h"
#include "GameSetUp.h"
#include "engine/Engine.h"
#include "engine/StateValues.h"
#include "game/menu/MenuLoading.h"
#include "game/menu/lvlSelection.h"
#include "game/play/GameController.h"
#include "physics/BulletAccess.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"
#include "vehicle/VehicleController.h"
#include "vehicle/Vehicles.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
/// Frames from the scene's start to the end of the intro, after which the level runs.
constexpr int kIntroFrames = 420;
/// Frames after which the level copy's bodies are all in the physics world.
constexpr int kWorldBuiltFrames = 5;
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

/// The way a player comes back to a level: the engine has read the scene's files before.
void BM_EnterLevelSceneAgain(benchmark::State& state) {
    const int level = largestLevel();
    Game game;
    for (auto _ : state) {
        state.PauseTiming();
        game.engine.startScene(game::MenuLoading::MenuScene);
        state.ResumeTiming();
        game.startLevel(level);
        game.engine.runFrame(kFrame);
    }
    state.SetLabel("level " + std::to_string(level));
}
BENCHMARK(BM_EnterLevelSceneAgain)->Unit(benchmark::kMillisecond);

void BM_RunningLevelFrame(benchmark::State& state) {
    const int level = largestLevel();
    Game game;
    game.startLevel(level);
    const app::AutopilotAtTheWheel driver(game.engine);
    for (int i = 0; i < kIntroFrames; ++i) game.engine.runFrame(kFrame);
    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = Clock::now();
        game.engine.runFrame(kFrame);
        frames.push_back(secondsSince(start));
    }
    std::sort(frames.begin(), frames.end());
    state.counters["median_us"] = frames[frames.size() / 2] * 1e6;
    state.counters["p99_us"] = frames[frames.size() * 99 / 100] * 1e6;
    state.SetLabel("level " + std::to_string(level));
}
BENCHMARK(BM_RunningLevelFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

/// Where the car was after one frame of the driven run, and the physics steps that frame took.
struct CarFrame {
    btTransform pose;
    btVector3 velocity;
    btVector3 spin;
    int steps = 0;
};

btRigidBody& carBody(Game& game) {
    return physics::bulletBody(*game.engine.service<vehicle::Vehicles>().player()->body());
}

int stepsDone(const Game& game) {
    return static_cast<int>(std::floor(game.engine.gameTime() / 0.02 + 1e-6));
}

/// Drives the level loaded in `game` with the autopilot to its end, timing only the frames;
/// returns the car's path, frame by frame.
std::vector<CarFrame> driveLevel(Game& game, double& seconds, bool& completed) {
    const app::AutopilotAtTheWheel driver(game.engine);
    std::vector<CarFrame> path;
    const auto frameLimit = static_cast<int>(kLevelTimeLimit / kFrame);
    for (int frame = 0; frame < frameLimit; ++frame) {
        const int before = stepsDone(game);
        const auto start = Clock::now();
        game.engine.runFrame(kFrame);
        seconds += secondsSince(start);
        if (driver.status() == app::Autopilot::Status::Finished) break;
        if (!game.engine.service<vehicle::Vehicles>().player()) continue;
        btRigidBody& car = carBody(game);
        path.push_back({car.getWorldTransform(), car.getLinearVelocity(), car.getAngularVelocity(),
                        stepsDone(game) - before});
    }
    const game::GameController* controller = game::GameController::Instance();
    completed = controller && controller->isLevelComplete;
    return path;
}

/// The driven run's physics steps on the same level's world, stepped by Bullet alone: the car
/// is put where the run had it before each frame's steps, so Bullet meets the same contacts.
double stepBare(int level, const std::vector<CarFrame>& path) {
    Game bare;
    bare.startLevel(level);
    for (int i = 0; i < kWorldBuiltFrames; ++i) bare.engine.runFrame(kFrame);
    btDiscreteDynamicsWorld& world =
        physics::bulletWorld(bare.engine.service<physics::PhysicsWorld>());
    btRigidBody& car = carBody(bare);
    const auto start = Clock::now();
    for (const CarFrame& frame : path) {
        car.setWorldTransform(frame.pose);
        car.setLinearVelocity(frame.velocity);
        car.setAngularVelocity(frame.spin);
        for (int i = 0; i < frame.steps; ++i) world.stepSimulation(0.02f, 0, 0.02f);
    }
    return secondsSince(start);
}

void BM_AutopilotLevel(benchmark::State& state) {
    const auto level = static_cast<int>(state.range(0));
    double drivenSeconds = 0.0;
    double bulletSeconds = 0.0;
    double gameSeconds = 0.0;
    bool completed = false;
    for (auto _ : state) {
        Game driven;
        driven.startLevel(level);
        const std::vector<CarFrame> path = driveLevel(driven, drivenSeconds, completed);
        gameSeconds += driven.engine.gameTime();
        bulletSeconds += stepBare(level, path);
    }
    state.counters["x_real_time"] = gameSeconds / drivenSeconds;
    state.counters["vs_bullet"] = drivenSeconds / bulletSeconds;
    const double steps = gameSeconds / 0.02;
    state.counters["driven_us_per_step"] = drivenSeconds / steps * 1e6;
    state.counters["bullet_us_per_step"] = bulletSeconds / steps * 1e6;
    state.SetLabel(completed ? "completed" : "not completed");
}
BENCHMARK(BM_AutopilotLevel)->DenseRange(1, 12)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
