/*
 * Connects the game's classes to an engine: it registers component types under string names,
 * publishes named readers of the game's state, and gives the vehicle service its hooks.
 * installGame runs these steps after resetting the static values that carry over from one scene to
 * the next. The readers look up live components, services or statics at the moment they are
 * called, so they can be added before a scene exists. Where the component or object they ask for
 * is absent, they answer null, which keeps "not there" apart from false or zero.
 */
#include "game/GameModule.h"

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/StateValues.h"
#include "game/audio/SoundManager.h"
#include "game/audio/WorldMusic.h"
#include "game/cameras/CameraMovementHandler.h"
#include "game/cameras/CamerasModule.h"
#include "game/cameras/LC_Cam.h"
#include "game/levelobjects/LevelObjectsModule.h"
#include "game/menu/LoadingPage.h"
#include "game/menu/MenuLoading.h"
#include "game/menu/lvlSelection.h"
#include "game/menu/prcomplete.h"
#include "game/play/AutopilotRoute.h"
#include "game/play/GameController.h"
#include "game/play/GamePrefs.h"
#include "game/play/LevelHandler.h"
#include "game/play/LookAtObj.h"
#include "game/play/failwatch.h"
#include "game/services/RatePopHandler.h"
#include "game/services/ServicesModule.h"
#include "game/vehicle/CarHandler.h"
#include "game/vehicle/CarLights.h"
#include "game/vehicle/ControlsStyleSwitch.h"
#include "game/vehicle/MobileEditorControlsHandler.h"
#include "game/vehicle/StuntVehicleHooks.h"
#include "game/vehicle/TouchArea.h"
#include "game/vehicle/WheelEffects.h"
#include "system/FrameRate.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "vehicle/Vehicles.h"

namespace game {

namespace {

using json = nlohmann::json;

// Pairs each type with its string name, and each operation string with the member function it
// stands for. The strings repeat the C++ names letter for letter, odd spellings included. The
// compiler checks the member pointers but not the strings, so a renamed member leaves its string
// as it was, and whatever looks up the old string still finds it.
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
    // A type with no operations is registered by its name alone.
    registry.add<WorldMusic>("WorldMusic");
    registry.add<lvlSelection>("lvlSelection")
        .operation("CheckSounds", &lvlSelection::CheckSounds)
        .operation("SoundOnOff", &lvlSelection::SoundOnOff)
        .operation("PlayBtn", &lvlSelection::PlayBtn)
        .operation("NextCar", &lvlSelection::NextCar)
        .operation("PrevCar", &lvlSelection::PrevCar)
        .operation("OpenLvlPage", &lvlSelection::OpenLvlPage)
        .operation("OpenLvl", &lvlSelection::OpenLvl)
        .operation("Moregames", &lvlSelection::Moregames)
        .operation("watchaddcoins", &lvlSelection::watchaddcoins);
    registry.add<MenuLoading>("MenuLoading")
        .operation("changeMotionBlur", &MenuLoading::changeMotionBlur);
    registry.add<LoadingPage>("LoadingPage")
        .operation("RequestToLoadNextScene", &LoadingPage::RequestToLoadNextScene)
        .operation("ieRequestToLoadNextScene", &LoadingPage::ieRequestToLoadNextScene)
        .operation("changeMotionBlur", &LoadingPage::changeMotionBlur);
    // The operation name changeMotionBlur also appears on MenuLoading and LoadingPage. Each
    // registration binds its own class's member, so the name means something only together with
    // its type.
    registry.add<prcomplete>("prcomplete")
        .operation("changeMotionBlur", &prcomplete::changeMotionBlur);
    registry.add<GameController>("GameController")
        .operation("StartIntro", &GameController::StartIntro)
        .operation("HideHelp", &GameController::HideHelp)
        .operation("EnableCanvus", &GameController::EnableCanvus)
        .operation("ShowCompletePage", &GameController::ShowCompletePage)
        .operation("ShowFailPage", &GameController::ShowFailPage)
        .operation("ShowPreLevelFailPage", &GameController::ShowPreLevelFailPage)
        .operation("AddStarAnim", &GameController::AddStarAnim)
        .operation("ShowPausePage", &GameController::ShowPausePage)
        .operation("ShowSettingsPage", &GameController::ShowSettingsPage)
        .operation("ResumeClick", &GameController::ResumeClick)
        .operation("HomeClick", &GameController::HomeClick)
        .operation("RetryClick", &GameController::RetryClick)
        .operation("NextClick", &GameController::NextClick)
        .operation("RemoveKinematic", &GameController::RemoveKinematic)
        .operation("ResetPlayerCar", &GameController::ResetPlayerCar)
        .operation("callratepopup", &GameController::callratepopup)
        .operation("SkipLevel", &GameController::SkipLevel)
        .operation("skiplvlvideosuss", &GameController::skiplvlvideosuss)
        .operation("SuccessEvent", &GameController::SuccessEvent)
        .operation("ResetCarProperties", &GameController::ResetCarProperties);
    registry.add<failwatch>("failwatch")
        .operation("Open", &failwatch::Open)
        .operation("Updateval", &failwatch::Updateval)
        .operation("CallFail", &failwatch::CallFail)
        .operation("CountinueSuccess", &failwatch::CountinueSuccess)
        .operation("gameresume", &failwatch::gameresume);
    registry.add<LevelHandler>("LevelHandler");
    registry.add<LookAtObj>("LookAtObj");
    registry.add<AutopilotRoute>("AutopilotRoute");
    registry.add<CarHandler>("CarHandler")
        .operation("SetKinematicTrue", &CarHandler::SetKinematicTrue)
        .operation("RemoveFreez", &CarHandler::RemoveFreez)
        .operation("EnableCoinAgain", &CarHandler::EnableCoinAgain)
        .operation("RemoveMoveCam", &CarHandler::RemoveMoveCam)
        .operation("RemoveForce", &CarHandler::RemoveForce);
    registry.add<CarLights>("CarLights");
    registry.add<TouchArea>("TouchArea");
    registry.add<WheelEffects>("WheelEffects");
    registry.add<MobileEditorControlsHandler>("MobileEditorControlsHandler")
        .operation("HideControls", &MobileEditorControlsHandler::HideControls)
        .operation("ShowControls", &MobileEditorControlsHandler::ShowControls)
        .operation("AutoChange", &MobileEditorControlsHandler::AutoChange);
    registry.add<ControlsStyleSwitch>("ControlsStyleSwitch")
        .operation("ChangeControls", &ControlsStyleSwitch::ChangeControls);
}

/// A value of the first live component of type T, null without one.
template <class T, class Read>
engine::StateValues::Reader ofLive(Read read) {
    // The component is searched for at each call and no pointer is kept, so a reader stays usable
    // when a scene change destroys one component and creates another. The read function is
    // captured by value because the reader outlives the call that made it. Parentheses, not
    // braces, build the json: some read functions already return json, and braces could wrap that
    // in an array.
    return [read](engine::Engine& e) -> json {
        T* live = e.findComponent<T>();
        return live ? json(read(*live)) : json();
    };
}

/// An object reference as the transcript shows it: whether it is shown, null when it is none.
json shownOrNone(const engine::Ref<engine::SceneObject>& object) {
    // Three answers are possible: null for no object, false for one that is there but inactive,
    // and true for an active one.
    return object ? json(object->activeInHierarchy()) : json();
}

// Readers for the level being played. Most go through ofLive, so they give null while no component
// of their type is alive, as in a menu scene without a GameController.
void describeLevelValues(engine::StateValues& values) {
    values.add("GameController.currentLevelNumber",
               ofLive<GameController>([](GameController& c) { return c.currentLevelNumber; }));
    values.add("GameController.currentCarNumber",
               ofLive<GameController>([](GameController& c) { return c.currentCarNumber; }));
    values.add("GameController.isLevelComplete",
               ofLive<GameController>([](GameController& c) { return c.isLevelComplete; }));
    values.add("GameController.isLevelFail",
               ofLive<GameController>([](GameController& c) { return c.isLevelFail; }));
    values.add("GameController.collectedCoins",
               ofLive<GameController>([](GameController& c) { return c.collectedCoins; }));
    // IsGameStarted is static, so the component itself is not used. Going through ofLive still
    // matters: without a live GameController the answer is null, not the value the last level left
    // behind.
    values.add("GameController.IsGameStarted", ofLive<GameController>([](GameController&) {
                   return GameController::IsGameStarted;
               }));
    // Null here has two causes: no live GameController, or one without a timerText. Both branches
    // are json so that the conditional has a single type.
    values.add("GameController.timerText", ofLive<GameController>([](GameController& c) {
                   return c.timerText ? json(c.timerText->text()) : json();
               }));
    // Tells only whether a save point is set: true or null, not false and not its position.
    values.add("GameController.LastSavePointTransform",
               ofLive<GameController>([](GameController& c) {
                   return c.LastSavePointTransform ? json(true) : json();
               }));
    using Page = engine::Ref<engine::SceneObject> GameController::*;
    // Pairs a name with a pointer to a member, so one loop can serve all the pages. The first row
    // becomes "GameController.levelCompletePage". A new page needs only a new row.
    const std::vector<std::pair<std::string, Page>> pages = {
        {"levelCompletePage", &GameController::levelCompletePage},
        {"PreLevelCompletePage", &GameController::PreLevelCompletePage},
        {"levelFailPage", &GameController::levelFailPage},
        {"pausePage", &GameController::pausePage},
        {"settingspage", &GameController::settingspage},
        {"preLevelFailPage", &GameController::preLevelFailPage},
        {"HelpObj", &GameController::HelpObj},
        {"Chnacepopup", &GameController::Chnacepopup},
    };
    // The init-capture copies the member pointer into the reader. The copy is needed because pages
    // is a local that is gone once this function returns, while the reader is called later.
    for (const auto& [name, page] : pages)
        values.add("GameController." + name,
                   ofLive<GameController>(
                       [member = page](GameController& c) { return shownOrNone(c.*member); }));
    values.add("GameController.skiplvlbool",
               ofLive<GameController>([](GameController& c) { return c.skiplvlbool; }));
    // Reads through the static reference mee instead of searching the engine for a component, and
    // gives null while mee refers to nothing.
    values.add("failwatch.resumegame", [](engine::Engine&) {
        const failwatch* offer = failwatch::mee.get();
        return offer ? json(offer->resumegame) : json();
    });
    // The value is whether the prompt's object is active, so an existing but hidden prompt gives
    // false and a missing one gives null.
    values.add("RatePopHandler.instance", [](engine::Engine&) {
        const RatePopHandler* prompt = RatePopHandler::instance.get();
        return prompt ? json(prompt->object().activeInHierarchy()) : json();
    });
    // Infaill is static as well, but it is reported only while a CarHandler is alive.
    values.add("CarHandler.Infaill",
               ofLive<CarHandler>([](CarHandler&) { return CarHandler::Infaill; }));
    values.add("LC_Cam.moveCam", ofLive<LC_Cam>([](LC_Cam& c) { return c.moveCam; }));
}

// Readers for the menu and loading scenes. They are added whatever scene is running, and those
// that go through ofLive give null outside the scenes that hold their component.
void describeMenuValues(engine::StateValues& values) {
    using Page = engine::Ref<engine::SceneObject> lvlSelection::*;
    // The same table of member pointers as for the level pages, here over lvlSelection, with names
    // such as "lvlSelection.menupage".
    const std::vector<std::pair<std::string, Page>> pages = {
        {"menupage", &lvlSelection::menupage},
        {"upgradepage", &lvlSelection::upgradepage},
        {"lvlselctionpag", &lvlSelection::lvlselctionpag},
        {"loadingpg", &lvlSelection::loadingpg},
        {"garageObj", &lvlSelection::garageObj},
        {"UnlockInfoObj", &lvlSelection::UnlockInfoObj},
        {"sndObj", &lvlSelection::sndObj},
        {"nextbtn", &lvlSelection::nextbtn},
        {"prevbtn", &lvlSelection::prevbtn},
    };
    for (const auto& [name, page] : pages)
        values.add("lvlSelection." + name,
                   ofLive<lvlSelection>(
                       [member = page](lvlSelection& menu) { return shownOrNone(menu.*member); }));
    values.add("lvlSelection.CurrentVehicle",
               ofLive<lvlSelection>([](lvlSelection& menu) { return menu.CurrentVehicle; }));
    values.add("lvlSelection.UnlockCarval",
               ofLive<lvlSelection>([](lvlSelection& menu) { return menu.UnlockCarval; }));
    values.add("lvlSelection.unlockInfotxt", ofLive<lvlSelection>([](lvlSelection& menu) {
                   return menu.unlockInfotxt ? json(menu.unlockInfotxt->text()) : json();
               }));
    // The angles come out as an array of three numbers in the order x, y, z.
    values.add("CameraMovementHandler.eulerAngle",
               ofLive<CameraMovementHandler>([](CameraMovementHandler& orbit) {
                   return json::array({orbit.eulerAngle.x, orbit.eulerAngle.y, orbit.eulerAngle.z});
               }));
    // A static read with no component behind it, so this gives true or false in whatever scene is
    // running.
    values.add("MenuLoading.Ronce", [](engine::Engine&) { return json(MenuLoading::Ronce); });
    // Asks the engine's frame rate service, so it too needs no live component.
    values.add("engine.frameRateTarget",
               [](engine::Engine& e) { return json(e.service<sys::FrameRate>().target()); });
    values.add("LoadingPage.txt_Loading1", ofLive<LoadingPage>([](LoadingPage& p) {
                   return p.txt_Loading1 ? json(p.txt_Loading1->text()) : json();
               }));
    // Gives the image's fill amount as a number. A page without the image gives null, which
    // differs from an empty bar at zero.
    values.add("LoadingPage._ProgressBarSlider", ofLive<LoadingPage>([](LoadingPage& p) {
                   return p._ProgressBarSlider ? json(p._ProgressBarSlider->fillAmount()) : json();
               }));
}

// Adds the level, menu and service readers, then those for values that belong to no single scene.
// The statics below are read inside the lambdas, so a reader gives the value at the time of the
// call and not the one held at installation.
void describeValues(engine::StateValues& values) {
    describeLevelValues(values);
    describeMenuValues(values);
    describeServiceValues(values);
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
    // Instance() may give null, and the reader then answers null instead of false, so "no touch
    // area" and "not pressed" stay distinct.
    values.add("TouchArea.ControlsPressed", [](engine::Engine&) {
        const TouchArea* area = TouchArea::Instance();
        return area ? json(area->ControlsPressed) : json();
    });
}

/// The values that cross scenes live for one run of the game; a new engine starts a new run.
void startRun() {
    // These are statics, so they outlive an engine. Without the reset, a second engine in the same
    // process would begin with the level and car the first one left, say level 12. Note that
    // carNum starts at 1 while lvnum starts at 0.
    MenuLoading::LoadNextScene.clear();
    MenuLoading::Ronce = false;
    lvlSelection::lvnum = 0;
    lvlSelection::carNum = 1;
    lvlSelection::IsInUpgrade = false;
}

}  // namespace

// Call this before starting a scene, so that the component types are known and the starting values
// do not overwrite a level or car chosen for it. The reset touches statics shared by the whole
// process, so installing a second engine also changes what a first one still running reads from
// them.
void installGame(engine::Engine& engine, engine::StateValues& values) {
    startRun();
    registerComponents(engine.registry());
    registerCameras(engine.registry());
    registerLevelObjects(engine.registry());
    registerServices(engine.registry());
    describeValues(values);
    // Each installation makes a new hooks object, so engines do not share one. It is handed over
    // as a shared pointer, and nothing here keeps another reference to it.
    engine.service<vehicle::Vehicles>().setHooks(std::make_shared<StuntVehicleHooks>());
}

}  // namespace game
