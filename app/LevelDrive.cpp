#include "LevelDrive.h"

#include "AutopilotAtTheWheel.h"
#include "GameSetUp.h"
#include "TemporaryDirectory.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/StateValues.h"
#include "game/menu/MenuLoading.h"
#include "game/menu/lvlSelection.h"
#include "game/play/GameController.h"
#include "store/KeyValueStore.h"

namespace app {

namespace {

constexpr double kFrameTime = 1.0 / 60.0;

std::string outcomeOf(engine::Engine& engine, Autopilot::Status status) {
    const engine::Scene* scene = engine.activeScene();
    if (!scene || scene->name() != game::MenuLoading::IngameScene) return "no level";
    if (status == Autopilot::Status::NoRoute) return "no route";
    const game::GameController* level = game::GameController::Instance();
    if (level && level->isLevelComplete) return "complete";
    if (level && level->isLevelFail) return "failed";
    return "timed out";
}

}  // namespace

LevelOutcome driveLevel(const std::filesystem::path& contentDir, int level, int car,
                        double timeLimit) {
    engine::EngineSettings settings;
    settings.contentDir = contentDir;
    const TemporaryDirectory store("stuntcar-autopilot-");
    engine::StateValues values;
    engine::Engine engine(settings);
    engine.log().setEchoToStderr(false);
    installEverything(engine, values);
    engine.service<store::KeyValueStore>().open(store.path());
    game::lvlSelection::lvnum = level;
    game::lvlSelection::carNum = car;
    engine.startScene(game::MenuLoading::IngameScene);

    const AutopilotAtTheWheel driver(engine);
    while (engine.gameTime() < timeLimit) {
        engine.runFrame(kFrameTime);
        const Autopilot::Status status = driver.status();
        if (status == Autopilot::Status::Finished || status == Autopilot::Status::NoRoute) break;
        const engine::Scene* scene = engine.activeScene();
        if (!scene || scene->name() != game::MenuLoading::IngameScene) break;
    }
    return {level, car, outcomeOf(engine, driver.status()), engine.gameTime()};
}

}  // namespace app
