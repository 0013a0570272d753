// The level scene with the game's own content: entering it with the largest level template
// (scene load, the level copy, the first physics step; from cold files and again, as when a
// player comes back from the menu; and from cold files with a level scene of 180 templates, the
// levels beyond those that exist taking the existing files in turn), one frame of a running level
// driven by the autopilot (logic and physics, no drawing), and a whole level driven by the
// autopilot from its loaded scene to the finish beside the same physics steps on that level's
// world stepped by Bullet alone. The bare side replays the driven run step by step: the car put
// on the driven path each frame and given the same wheel inputs (steering, engine force, brake)
// each step, and every still or kinematic collision object that moved, joined or left put as
// the driven world had it before that step. Level 12 also runs with its track, props and
// scenery copied side by side 4 and 16 times (the route unchanged), to show how the cost grows
// with a level's size.
//
// Targets: entering <= 10 ms; a frame <= 0.5 ms median (the busiest level <= 50 us); a whole
// level at least 200 x faster than real time and within 1.3 x of bare Bullet; level 12 copied
// 16 times at least 500 x real time and within 1.5 x of bare Bullet. Compare figures from one
// run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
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
    /// With `copies` > 1 the level's track, props and scenery are copied side by side that
    /// many times in all, after the first frame has set the level up.
    void startLevel(int level, int copies = 1) {
        game::lvlSelection::lvnum = level;
        game::lvlSelection::carNum = 1;
        engine.startScene(game::MenuLoading::IngameScene);
        if (copies > 1) copySideBySide(copies);
    }
    void copySideBySide(int copies);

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

/// Far enough apart along X that no copy meets another or the route (a level spans about 30).
constexpr float kCopySpacing = 100.0f;

void Game::copySideBySide(int copies) {
    engine.runFrame(kFrame);
    game::LevelHandler* handler = game::LevelHandler::Instance();
    if (!handler) return;
    engine::SceneObject& level = handler->object();
    std::vector<engine::SceneObject*> parts;
    for (const char* name : {"Track", "Props", "Scenery"})
        if (engine::SceneObject* part = level.find(name)) parts.push_back(part);
    for (int copy = 1; copy < copies; ++copy) {
        for (engine::SceneObject* part : parts) {
            engine::SceneObject& made = engine.instantiate(*part, &level);
            const engine::Vec3 at = part->transform().localPosition();
            made.transform().setLocalPosition(
                at + engine::Vec3{kCopySpacing * static_cast<float>(copy), 0, 0});
        }
    }
}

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
    btVector3 velocity{0, 0, 0};
    btVector3 spin{0, 0, 0};
    int steps = 0;
};

btRigidBody& carBody(Game& game) {
    return physics::bulletBody(*game.engine.service<vehicle::Vehicles>().player()->body());
}

btRaycastVehicle* carVehicle(Game& game) {
    return game.engine.service<vehicle::Vehicles>().player()->bulletVehicle();
}

int stepsDone(const Game& game) {
    return static_cast<int>(std::floor(game.engine.gameTime() / 0.02 + 1e-6));
}

/// What a still or kinematic collision object had just before a step (after Bullet took its
/// kinematic state), by its place in the world's list as built.
struct ObjectState {
    int index = 0;
    btTransform pose;
    btTransform from;
    btVector3 linear{0, 0, 0};
    btVector3 angular{0, 0, 0};
    int activation = 0;

    bool operator==(const ObjectState& o) const {
        return pose == o.pose && from == o.from && linear == o.linear && angular == o.angular &&
               activation == o.activation;
    }
};

struct WheelInput {
    btScalar steering;
    btScalar engineForce;
    btScalar brake;
};

/// One physics step of the driven run as the bare side replays it.
struct StepRecord {
    /// Objects that left (false) or joined (true) the world before this step.
    std::vector<std::pair<int, bool>> membership;
    /// Objects whose state changed since the step before.
    std::vector<ObjectState> moved;
    std::vector<WheelInput> wheels;
};

/// The world's collision objects as they stood once the level was built: both sides build the
/// same world in the same order, so a place in this list names the same object on both.
std::vector<btCollisionObject*> builtObjects(btDiscreteDynamicsWorld& world) {
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    return {&objects[0], &objects[0] + objects.size()};
}

ObjectState stateOf(int index, const btCollisionObject& object) {
    const btRigidBody* body = btRigidBody::upcast(&object);
    ObjectState state{index, object.getWorldTransform(), object.getInterpolationWorldTransform()};
    if (body) {
        state.linear = body->getLinearVelocity();
        state.angular = body->getAngularVelocity();
    }
    state.activation = object.getActivationState();
    return state;
}

/// Records, just before each step of the driven world, what the bare side must replay.
class StepRecorder {
public:
    StepRecorder(Game& game, std::vector<StepRecord>& steps)
        : world_(physics::bulletWorld(game.engine.service<physics::PhysicsWorld>())),
          car_(&carBody(game)),
          vehicle_(carVehicle(game)),
          built_(builtObjects(world_)),
          steps_(steps) {
        inWorld_.assign(built_.size(), true);
        for (std::size_t i = 0; i < built_.size(); ++i)
            last_.push_back(stateOf(static_cast<int>(i), *built_[i]));
        world_.setInternalTickCallback(&StepRecorder::beforeStep, this, true);
    }
    ~StepRecorder() { world_.setInternalTickCallback(nullptr, nullptr, true); }
    StepRecorder(const StepRecorder&) = delete;
    StepRecorder& operator=(const StepRecorder&) = delete;

private:
    static void beforeStep(btDynamicsWorld* world, btScalar) {
        static_cast<StepRecorder*>(world->getWorldUserInfo())->record();
    }

    void record() {
        StepRecord step;
        // Only objects found in the world now are looked at: one that left may be gone.
        const std::vector<btCollisionObject*> now = builtObjects(world_);
        const std::unordered_set<const btCollisionObject*> present(now.begin(), now.end());
        for (std::size_t i = 0; i < built_.size(); ++i) {
            const bool in = present.contains(built_[i]);
            if (in != inWorld_[i]) step.membership.emplace_back(static_cast<int>(i), in);
            inWorld_[i] = in;
            if (!in || built_[i] == car_ || !built_[i]->isStaticOrKinematicObject()) continue;
            const ObjectState state = stateOf(static_cast<int>(i), *built_[i]);
            if (state == last_[i]) continue;
            last_[i] = state;
            step.moved.push_back(state);
        }
        if (vehicle_) {
            for (int w = 0; w < vehicle_->getNumWheels(); ++w) {
                const btWheelInfo& info = vehicle_->getWheelInfo(w);
                step.wheels.push_back({info.m_steering, info.m_engineForce, info.m_brake});
            }
        }
        steps_.push_back(std::move(step));
    }

    btDiscreteDynamicsWorld& world_;
    const btCollisionObject* car_;
    const btRaycastVehicle* vehicle_;
    std::vector<btCollisionObject*> built_;
    std::vector<bool> inWorld_;
    std::vector<ObjectState> last_;
    std::vector<StepRecord>& steps_;
};

/// The driven run, as recorded for the bare side: from the frame the world is built on.
struct DrivenRun {
    std::vector<CarFrame> path;
    std::vector<StepRecord> steps;
};

/// Adds up the real time the physics world spends in its steps, by putting
/// it between two systems that read the clock (it is the only system with a world step, so
/// moving it to the end of the systems changes nothing else).
class PhysicsStepTimer {
public:
    explicit PhysicsStepTimer(Game& game) : engine_(game.engine) {
        auto& world = engine_.service<physics::PhysicsWorld>();
        engine_.removeSystem(world);
        engine_.addSystem(start_);
        engine_.addSystem(world);
        engine_.addSystem(end_);
        start_.mark = [this] { startedAt_ = Clock::now(); };
        end_.mark = [this] { seconds_ += secondsSince(startedAt_); };
    }
    ~PhysicsStepTimer() {
        engine_.removeSystem(start_);
        engine_.removeSystem(end_);
    }
    PhysicsStepTimer(const PhysicsStepTimer&) = delete;
    PhysicsStepTimer& operator=(const PhysicsStepTimer&) = delete;

    void reset() { seconds_ = 0.0; }
    double seconds() const { return seconds_; }

private:
    struct Mark : engine::EngineSystem {
        void stepWorld(double) override { mark(); }
        std::function<void()> mark;
    };

    engine::Engine& engine_;
    Mark start_;
    Mark end_;
    Clock::time_point startedAt_;
    double seconds_ = 0.0;
};

/// The car after a frame of `steps` physics steps (where it was last, when there is none).
void recordFrame(Game& game, DrivenRun& record, int steps) {
    if (game.engine.service<vehicle::Vehicles>().player()) {
        btRigidBody& car = carBody(game);
        record.path.push_back(
            {car.getWorldTransform(), car.getLinearVelocity(), car.getAngularVelocity(), steps});
    } else if (!record.path.empty()) {
        record.path.push_back({record.path.back().pose, {0, 0, 0}, {0, 0, 0}, steps});
    }
}

/// Drives the level loaded in `game` with the autopilot to its end. Without `record`, times
/// the frames from the one the world is built on; with it, records the run instead.
/// Times spent, in real seconds: whole frames, and the physics world's steps within them.
struct DrivenTimes {
    double frames = 0.0;
    double physics = 0.0;
};

void driveLevel(Game& game, DrivenRun* record, DrivenTimes& times, bool& completed) {
    const app::AutopilotAtTheWheel driver(game.engine);
    PhysicsStepTimer physics(game);
    std::unique_ptr<StepRecorder> recorder;
    const auto frameLimit = static_cast<int>(kLevelTimeLimit / kFrame);
    for (int frame = 0; frame < frameLimit; ++frame) {
        if (frame == kWorldBuiltFrames) physics.reset();
        if (frame == kWorldBuiltFrames && record &&
            game.engine.service<vehicle::Vehicles>().player())
            recorder = std::make_unique<StepRecorder>(game, record->steps);
        const int before = stepsDone(game);
        const auto start = Clock::now();
        game.engine.runFrame(kFrame);
        if (!record && frame >= kWorldBuiltFrames) times.frames += secondsSince(start);
        if (recorder) recordFrame(game, *record, stepsDone(game) - before);
        if (driver.status() == app::Autopilot::Status::Finished) break;
    }
    if (!record) times.physics += physics.seconds();
    const game::GameController* controller = game::GameController::Instance();
    completed = controller && controller->isLevelComplete;
}

/// Plays the recorded steps back on the bare world, from inside its step as they were taken.
class StepReplayer {
public:
    StepReplayer(Game& bare, const std::vector<StepRecord>& steps)
        : world_(physics::bulletWorld(bare.engine.service<physics::PhysicsWorld>())),
          vehicle_(carVehicle(bare)),
          built_(builtObjects(world_)),
          steps_(steps) {
        for (btCollisionObject* o : built_) {
            const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
            filters_.emplace_back(proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask);
        }
        inWorld_.assign(built_.size(), true);
        world_.setInternalTickCallback(&StepReplayer::beforeStep, this, true);
    }
    ~StepReplayer() {
        world_.setInternalTickCallback(nullptr, nullptr, true);
        // The engine takes its world apart as it built it.
        for (std::size_t i = 0; i < built_.size(); ++i)
            if (!inWorld_[i]) join(i);
    }
    StepReplayer(const StepReplayer&) = delete;
    StepReplayer& operator=(const StepReplayer&) = delete;

    /// Before each world step: objects join and leave as they did.
    void joinsAndLeaves() {
        if (next_ >= steps_.size()) return;
        for (const auto& [index, in] : steps_[next_].membership) {
            const auto i = static_cast<std::size_t>(index);
            if (in) {
                join(i);
            } else if (auto* body = btRigidBody::upcast(built_[i])) {
                world_.removeRigidBody(body);
            }
            inWorld_[i] = in;
        }
    }

private:
    static void beforeStep(btDynamicsWorld* world, btScalar) {
        static_cast<StepReplayer*>(world->getWorldUserInfo())->replay();
    }

    void join(std::size_t i) {
        if (auto* body = btRigidBody::upcast(built_[i]))
            world_.addRigidBody(body, filters_[i].first, filters_[i].second);
    }

    void replay() {
        if (next_ >= steps_.size()) return;
        const StepRecord& step = steps_[next_++];
        for (const ObjectState& s : step.moved) {
            btCollisionObject& o = *built_[static_cast<std::size_t>(s.index)];
            o.setWorldTransform(s.pose);
            o.setInterpolationWorldTransform(s.from);
            if (auto* body = btRigidBody::upcast(&o)) {
                body->setLinearVelocity(s.linear);
                body->setAngularVelocity(s.angular);
            }
            if (o.getActivationState() != s.activation) o.forceActivationState(s.activation);
            world_.updateSingleAabb(&o);
        }
        if (!vehicle_) return;
        const int wheels = std::min(vehicle_->getNumWheels(), static_cast<int>(step.wheels.size()));
        for (int w = 0; w < wheels; ++w) {
            const WheelInput& in = step.wheels[static_cast<std::size_t>(w)];
            vehicle_->setSteeringValue(in.steering, w);
            vehicle_->applyEngineForce(in.engineForce, w);
            vehicle_->setBrake(in.brake, w);
        }
    }

    btDiscreteDynamicsWorld& world_;
    btRaycastVehicle* vehicle_;
    std::vector<btCollisionObject*> built_;
    std::vector<std::pair<int, int>> filters_;
    std::vector<bool> inWorld_;
    const std::vector<StepRecord>& steps_;
    std::size_t next_ = 0;
};

/// The driven run's physics steps on the same level's world, stepped by Bullet alone: the car
/// put where the run had it before each frame's steps and given its wheel inputs, the moving
/// props put where they were, so that Bullet meets the same contacts.
double stepBare(int level, int copies, const DrivenRun& run) {
    Game bare;
    bare.startLevel(level, copies);
    for (int i = 0; i < kWorldBuiltFrames; ++i) bare.engine.runFrame(kFrame);
    btDiscreteDynamicsWorld& world =
        physics::bulletWorld(bare.engine.service<physics::PhysicsWorld>());
    btRigidBody& car = carBody(bare);
    StepReplayer replayer(bare, run.steps);
    const auto start = Clock::now();
    for (const CarFrame& frame : run.path) {
        car.setWorldTransform(frame.pose);
        car.setLinearVelocity(frame.velocity);
        car.setAngularVelocity(frame.spin);
        for (int i = 0; i < frame.steps; ++i) {
            replayer.joinsAndLeaves();
            world.stepSimulation(0.02f, 0, 0.02f);
        }
    }
    return secondsSince(start);
}

void autopilotLevel(benchmark::State& state, int level, int copies) {
    DrivenTimes driven;
    double bulletSeconds = 0.0;
    double timedSteps = 0.0;
    bool completed = false;
    for (auto _ : state) {
        DrivenRun run;
        {
            Game recorded;
            recorded.startLevel(level, copies);
            DrivenTimes unused;
            driveLevel(recorded, &run, unused, completed);
        }
        Game timed;
        timed.startLevel(level, copies);
        driveLevel(timed, nullptr, driven, completed);
        timedSteps += static_cast<double>(run.steps.size());
        bulletSeconds += stepBare(level, copies, run);
    }
    state.counters["x_real_time"] = timedSteps * 0.02 / driven.frames;
    // The whole frame (game logic too), then the physics world's steps alone, beside Bullet.
    state.counters["vs_bullet"] = driven.frames / bulletSeconds;
    state.counters["physics_vs_bullet"] = driven.physics / bulletSeconds;
    state.counters["driven_us_per_step"] = driven.frames / timedSteps * 1e6;
    state.counters["physics_us_per_step"] = driven.physics / timedSteps * 1e6;
    state.counters["bullet_us_per_step"] = bulletSeconds / timedSteps * 1e6;
    state.SetLabel(completed ? "completed" : "not completed");
}

void BM_AutopilotLevel(benchmark::State& state) {
    autopilotLevel(state, static_cast<int>(state.range(0)), 1);
}
BENCHMARK(BM_AutopilotLevel)->DenseRange(1, 12)->Unit(benchmark::kMillisecond)->Iterations(3);

/// Level 12 with its track, props and scenery copied side by side: the route is the same, the
/// world holds that many times the objects.
void BM_AutopilotLevelCopies(benchmark::State& state) {
    autopilotLevel(state, 12, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_AutopilotLevelCopies)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
