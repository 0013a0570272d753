/*
 * Runs one level in an engine of its own at a fixed frame step and reports how it ended. After
 * each frame the loop asks the autopilot for its status, checks that the level scene is still the
 * active one, and feeds the player's position to the StuckWatch. Any of these, or the time limit,
 * can end the loop, and outcomeOf then names the result from the state left behind.
 */
#include "LevelDrive.h"

#include "AutopilotAtTheWheel.h"
#include "GameSetUp.h"
#include "StuckWatch.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/StateValues.h"
#include "game/menu/MenuLoading.h"
#include "game/menu/lvlSelection.h"
#include "game/play/GameController.h"
#include "game/vehicle/CarHandler.h"
#include "vehicle/VehicleController.h"
#include "vehicle/Vehicles.h"

namespace app {

namespace {

constexpr double kFrameTime = 1.0 / 60.0;

/// The level has started and is not over, nor is a fall or a hit being dealt with.
bool levelRunning() {
    const game::GameController* level = game::GameController::Instance();
    return level && game::GameController::IsGameStarted && !level->isLevelComplete &&
           !level->isLevelFail && !game::CarHandler::Infaill;
}

// The order decides which name wins: leaving the level scene is tested before the GameController
// is asked, and complete comes before failed. "timed out" is the fallback when no other case
// holds.
std::string outcomeOf(engine::Engine& engine, const std::string& levelScene,
                      Autopilot::Status status, const StuckWatch& watch) {
    const engine::Scene* scene = engine.activeScene();
    if (!scene || scene->name() != levelScene) return "no level";
    if (status == Autopilot::Status::NoRoute) return "no route";
    const game::GameController* level = game::GameController::Instance();
    if (level && level->isLevelComplete) return "complete";
    if (level && level->isLevelFail) return "failed";
    return watch.stuck() ? "stuck" : "timed out";
}

}  // namespace

LevelOutcome driveLevel(const std::filesystem::path& contentDir, int level, int car,
                        const DriveOptions& options) {
    const std::string levelScene =
        options.scene.empty() ? game::MenuLoading::IngameScene : options.scene;
    engine::EngineSettings settings;
    settings.contentDir = contentDir;
    settings.assetShelf = options.assets;
    engine::StateValues values;
    engine::Engine engine(settings);
    engine.log().setEchoToStderr(false);
    // The store is never opened: it keeps what the level writes in memory.
    installEverything(engine, values);
    // These are static members, so they keep an earlier drive's choice until set; both are
    // assigned before the scene starts.
    game::lvlSelection::lvnum = level;
    game::lvlSelection::carNum = car;
    engine.startScene(levelScene);

    const AutopilotAtTheWheel driver(engine, options.pedals);
    StuckWatch watch;
    std::optional<engine::Vec3> lastSeen;
    while (engine.gameTime() < options.timeLimit) {
        engine.runFrame(kFrameTime);
        const Autopilot::Status status = driver.status();
        if (status == Autopilot::Status::Finished || status == Autopilot::Status::NoRoute) break;
        const engine::Scene* scene = engine.activeScene();
        if (!scene || scene->name() != levelScene) break;
        const vehicle::VehicleController* player = engine.service<vehicle::Vehicles>().player();
        // A frame without a player skips the stuck watch; the loop's time limit still applies.
        if (!player) continue;
        lastSeen = player->transform().position();
        if (watch.observe(engine.gameTime(), *lastSeen, levelRunning())) break;
    }
    LevelOutcome outcome{level, car, outcomeOf(engine, levelScene, driver.status(), watch),
                         engine.gameTime(), std::nullopt};
    // lastSeen was set just before the observe call that found the car stuck, so it holds a value
    // here.
    if (outcome.outcome == "stuck") outcome.position = lastSeen;
    return outcome;
}

}  // namespace app
