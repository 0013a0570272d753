#include "game/GameModule.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/StateValues.h"
#include "game/audio/SoundManager.h"
#include "game/menu/MenuLoading.h"
#include "game/menu/lvlSelection.h"
#include "game/play/GameController.h"
#include "game/play/GamePrefs.h"
#include "game/vehicle/CarHandler.h"
#include "game/vehicle/CarLights.h"
#include "game/vehicle/ControlsStyleSwitch.h"
#include "game/vehicle/MobileEditorControlsHandler.h"
#include "game/vehicle/StuntVehicleHooks.h"
#include "game/vehicle/TouchArea.h"
#include "vehicle/Vehicles.h"

namespace game {

namespace {

using json = nlohmann::json;

void registerComponents(engine::ComponentRegistry& registry) {
    registry.add<SoundManager>("SoundManager")
        .operation("PlayButtonClickSound", &SoundManager::PlayButtonClickSound)
        .operation("PlayLevelFailSound", &SoundManager::PlayLevelFailSound)
        .operation("PlayLevelpreFailSound", &SoundManager::PlayLevelpreFailSound)
        .operation("PlayLevelCompleteSound", &SoundManager::PlayLevelCompleteSound)
        .operation("PlayLevelComplete2Sound", &SoundManager::PlayLevelComplete2Sound)
        .operation("PlayCoinSound", &SoundManager::PlayCoinSound)
        .operation("PlayBoosterSound", &SoundManager::PlayBoosterSound)
        .operation("PlayStarSound", &SoundManager::PlayStarSound)
        .operation("PlayBonusCoundDownSound", &SoundManager::PlayBonusCoundDownSound)
        .operation("PlayBonusCoundDownEndSound", &SoundManager::PlayBonusCoundDownEndSound)
        .operation("PlayCheckpointSound", &SoundManager::PlayCheckpointSound)
        .operation("PlayCoinCounterSound", &SoundManager::PlayCoinCounterSound)
        .operation("PlayLoadingSound", &SoundManager::PlayLoadingSound);
    registry.add<GameController>("GameController");
    registry.add<CarHandler>("CarHandler").operation("RemoveForce", &CarHandler::RemoveForce);
    registry.add<CarLights>("CarLights");
    registry.add<TouchArea>("TouchArea");
    registry.add<MobileEditorControlsHandler>("MobileEditorControlsHandler")
        .operation("HideControls", &MobileEditorControlsHandler::HideControls)
        .operation("ShowControls", &MobileEditorControlsHandler::ShowControls)
        .operation("AutoChange", &MobileEditorControlsHandler::AutoChange);
    registry.add<ControlsStyleSwitch>("ControlsStyleSwitch")
        .operation("ChangeControls", &ControlsStyleSwitch::ChangeControls);
}

void describeValues(engine::StateValues& values) {
    values.add("MenuLoading.MenuScene",
               [](engine::Engine&) { return json(MenuLoading::MenuScene); });
    values.add("MenuLoading.IngameScene",
               [](engine::Engine&) { return json(MenuLoading::IngameScene); });
    values.add("MenuLoading.LoadingScene",
               [](engine::Engine&) { return json(MenuLoading::LoadingScene); });
    values.add("MenuLoading.LoadNextScene",
               [](engine::Engine&) { return json(MenuLoading::LoadNextScene); });
    values.add("lvlSelection.lvnum", [](engine::Engine&) { return json(lvlSelection::lvnum); });
    values.add("lvlSelection.carNum", [](engine::Engine&) { return json(lvlSelection::carNum); });
    values.add("lvlSelection.IsInUpgrade",
               [](engine::Engine&) { return json(lvlSelection::IsInUpgrade); });
    values.add("GamePrefs.ControlTypeIndex",
               [](engine::Engine&) { return json(GamePrefs::ControlTypeIndex()); });
    values.add("TouchArea.ControlsPressed", [](engine::Engine&) {
        const TouchArea* area = TouchArea::Instance();
        return area ? json(area->ControlsPressed) : json();
    });
}

}  // namespace

void installGame(engine::Engine& engine, engine::StateValues& values) {
    registerComponents(engine.registry());
    describeValues(values);
    engine.service<vehicle::Vehicles>().setHooks(std::make_shared<StuntVehicleHooks>());
}

}  // namespace game
