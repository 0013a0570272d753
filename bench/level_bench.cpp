// The level scene with the game's own content: entering it with the largest level template
// (scene load, the level copy, the first physics step; from cold files and again, as when a
// player comes back from the menu; and from cold files with a level scene of 180 templates, the
// levels beyond those that exist taking the existing files in turn), one frame of a running level
// driven by the autopilot (logic and physics, no drawing), and a whole level driven by the
// autopilot from its loaded scene to the finish beside the same physics steps on that level's world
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
#include "TemporaryDirectory.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/StateValues.h"
#include "game/menu/MenuLoading.h"
#include "game/menu/lvlSelection.h"
#include "game/play/GameController.h"
#include "game/play/LevelHandler.h"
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

namespace fs = std::filesystem;

/// An engine over the game's content (or another folder) with everything installed, and the
/// values it reports.
struct Game {
    explicit Game(const fs::path& contentDir = STUNTCAR_CONTENT_DIR)
        : engine(settings(contentDir)) {
        engine.log().setEchoToStderr(false);
        app::installEverything(engine, values);
    }
    static engine::EngineSettings settings(const fs::path& contentDir) {
        engine::EngineSettings s;
        s.contentDir = contentDir;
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

fs::path levelFile(int level) {
    return fs::path(STUNTCAR_CONTENT_DIR) / "levels" / ("level" + std::to_string(level) + ".json");
}

/// How many level template files there are (level1.json to levelN.json).
int existingLevels() {
    int levels = 0;
    while (fs::exists(levelFile(levels + 1))) ++levels;
    return levels;
}

/// The number of the largest level template file.
int largestLevel() {
    int best = 1;
    std::uintmax_t bestSize = 0;
    for (int level = 1; level <= existingLevels(); ++level) {
        const std::uintmax_t size = fs::file_size(levelFile(level));
        if (size > bestSize) {
            best = level;
            bestSize = size;
        }
    }
    return best;
}

/// The game's content with a level scene of `templates` deferred level templates: template n
/// is the n-th level file while there are files, and after that the files again in turn. The
/// rest of the content is linked from the game's.
class ContentWithTemplates {
public:
    explicit ContentWithTemplates(int templates) : dir_("stuntcar-level-bench-") {
        const fs::path content = STUNTCAR_CONTENT_DIR;
        for (const auto& entry : fs::directory_iterator(content))
            if (entry.path().filename() != "scenes")
                fs::create_directory_symlink(entry.path(), path() / entry.path().filename());
        fs::create_directory(path() / "scenes");
        const std::string scene = game::MenuLoading::IngameScene + ".json";
        for (const auto& entry : fs::directory_iterator(content / "scenes"))
            if (entry.path().filename() != scene)
                fs::create_symlink(entry.path(), path() / "scenes" / entry.path().filename());
        std::ifstream in(content / "scenes" / scene);
        nlohmann::json level = nlohmann::json::parse(in);
        withTemplates(level, templates);
        // Written as the scene tool writes it, so that it reads at the same cost.
        std::ofstream(path() / "scenes" / scene) << level.dump(1);
    }
    const fs::path& path() const { return dir_.path(); }

private:
    /// Replaces the scene's level templates and the controller's list of them.
    static void withTemplates(nlohmann::json& scene, int templates) {
        nlohmann::json entries = nlohmann::json::array();
        nlohmann::json paths = nlohmann::json::array();
        const int files = existingLevels();
        for (int n = 1; n <= templates; ++n) {
            const std::string name = "Level" + std::to_string(n);
            entries.push_back({{"name", name},
                               {"prefab", "levels/level" + std::to_string((n - 1) % files + 1)},
                               {"active", false},
                               {"deferred", true}});
            paths.push_back("Levels/" + name);
        }
        for (auto& object : scene.at("objects")) {
            if (object.value("name", "") == "Levels") object["children"] = entries;
            if (object.value("name", "") != "GameController") continue;
            for (auto& component : object.at("components"))
                if (component.at("type") == "GameController") component["allLevels"] = paths;
        }
    }

    app::TemporaryDirectory dir_;
};

/// The level scene is still the active one and a copy of the level is in it.
bool levelIsUp(const engine::Engine& engine) {
    const engine::Scene* scene = engine.activeScene();
    return scene && scene->name() == game::MenuLoading::IngameScene &&
           game::LevelHandler::Instance();
}

/// Enters the level scene on a new engine each iteration, so every file is read afresh.
void enterFromColdFiles(benchmark::State& state, const fs::path& contentDir) {
    const int level = largestLevel();
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<Game>(contentDir);
        state.ResumeTiming();
        game->startLevel(level);
        game->engine.runFrame(kFrame);
        state.PauseTiming();
        if (!levelIsUp(game->engine)) state.SkipWithError("the level was not set up");
        game.reset();
        state.ResumeTiming();
    }
    state.SetLabel("level " + std::to_string(level));
}

void BM_EnterLevelScene(benchmark::State& state) {
    enterFromColdFiles(state, STUNTCAR_CONTENT_DIR);
}
BENCHMARK(BM_EnterLevelScene)->Unit(benchmark::kMillisecond);

/// As many templates as the game is to have, before their files exist.
void BM_EnterLevelSceneWithTemplates(benchmark::State& state) {
    const ContentWithTemplates content(static_cast<int>(state.range(0)));
    enterFromColdFiles(state, content.path());
}
BENCHMARK(BM_EnterLevelSceneWithTemplates)->Arg(180)->Unit(benchmark::kMillisecond);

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
