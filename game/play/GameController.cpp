/*
 * Runs one level from set-up to exit. The first frame takes the level and car numbers from
 * lvlSelection's statics, builds what they name and starts the intro, whose end brings the buttons
 * back and, except on level 1, starts the clock. The outcome sequences then show their pages, and
 * completing or skipping a level writes progress to the key-value store. Home, retry, next and a
 * failed set-up all leave through leaveThroughLoading. Scene objects are held as Refs, and the
 * optional ones are tested at each use, so a page or button that is not set is skipped.
 */
#include "game/play/GameController.h"

#include <cmath>
#include <cstdio>

#include "animation/Animator.h"
#include "audio/AudioSource.h"
#include "engine/ContentError.h"
#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "engine/Instance.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "game/audio/SoundManager.h"
#include "game/menu/MenuLoading.h"
#include "game/menu/lvlSelection.h"
#include "game/play/LevelHandler.h"
#include "game/play/LookAtObj.h"
#include "game/play/SavedProgress.h"
#include "game/play/failwatch.h"
#include "game/services/AdManager.h"
#include "game/services/RatePopHandler.h"
#include "game/vehicle/MobileEditorControlsHandler.h"
#include "physics/Rigidbody.h"
#include "render/Camera.h"
#include "store/KeyValueStore.h"
#include "ui/Image.h"
#include "ui/Sprite.h"
#include "ui/Text.h"
#include "vehicle/VehicleCamera.h"
#include "vehicle/VehicleController.h"

namespace game {

namespace {

void setActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* o = object.get()) o->setActive(active);
}

void trigger(const engine::Ref<animation::Animator>& animator, std::string_view name) {
    if (animation::Animator* a = animator.get()) a->SetTrigger(name);
}

/// The entry for a 1-based number, none when the number is outside the list.
engine::SceneObject* numbered(const std::vector<engine::Ref<engine::SceneObject>>& list,
                              int number) {
    // Turns away 0, which lvnum holds until a level is opened, before the subtraction below. With
    // 10 entries, 1 gives index 0, 10 gives index 9 and 11 gives none.
    if (number < 1 || static_cast<std::size_t>(number) > list.size()) return nullptr;
    return list[static_cast<std::size_t>(number - 1)].get();
}

}  // namespace

GameController* GameController::Instance() {
    return engine::lookupInstance(_instance);
}

void GameController::reflect(engine::FieldVisitor& v) {
    v.field("mainCam", mainCam);
    v.field("levelCompletePage", levelCompletePage);
    v.field("PreLevelCompletePage", PreLevelCompletePage);
    v.field("levelFailPage", levelFailPage);
    v.field("pausePage", pausePage);
    v.field("settingspage", settingspage);
    v.field("preLevelFailPage", preLevelFailPage);
    v.field("HelpObj", HelpObj);
    v.field("Chnacepopup", Chnacepopup);
    v.field("CurntlvlTxt", CurntlvlTxt);
    v.field("allCars", allCars);
    v.field("allLevels", allLevels);
    v.field("timerText", timerText);
    v.field("vehicleCamera", vehicleCamera);
    v.field("canvusObj", canvusObj);
    v.field("stars", stars);
    v.field("starSprite", starSprite);
    v.field("collectedCoinsTxt", collectedCoinsTxt);
    v.field("starsParent", starsParent);
    v.field("coinsParent", coinsParent);
    v.field("screenFader", screenFader);
    v.field("screenFader2", screenFader2);
    v.field("pauseBtn", pauseBtn);
    v.field("settingsBtn", settingsBtn);
    v.field("introNums", introNums);
    v.field("IntroCam", IntroCam);
    v.field("IntroCamPos", IntroCamPos);
}

void GameController::onCreate() {
    // The flag is static and outlives the scene, so a value left by the previous level has to be
    // cleared before onUpdate reads it.
    IsGameStarted = false;
    engine::registerInstance(_instance, *this, engine::RegistrationPolicy::LastCreatedWins);
}

void GameController::onFirstFrame() {
    skiplvlbool = false;
    currentLevelNumber = lvlSelection::lvnum;
    currentCarNumber = lvlSelection::carNum;
    // A level that cannot be set up is left at once, and the intro does not start.
    if (!setUpLevel()) {
        leaveThroughLoading();
        return;
    }
    start("StartIntro");
}

// Checks both numbers before it changes anything, then works in dependency order: car, level copy,
// start point, camera, placement. Each failure is logged where it is found, and false sends
// onFirstFrame back to the menu.
bool GameController::setUpLevel() {
    engine::SceneObject* level = numbered(allLevels, currentLevelNumber);
    if (!level || !numbered(allCars, currentCarNumber)) {
        engine::log("no level " + std::to_string(currentLevelNumber) + " with car " +
                    std::to_string(currentCarNumber) + " in this scene");
        return false;
    }
    engine::SceneObject* car = drivenCar();
    if (!car) return false;  // it said why
    // All cars go off first, so the chosen one ends up as the only active car whatever the scene
    // had switched on. drivenCar has already updated the list, so a car built just now is covered
    // too.
    for (const auto& each : allCars) setActive(each, false);
    car->setActive(true);
    currentCar = car;
    if (CurntlvlTxt) CurntlvlTxt->setText("关卡" + std::to_string(currentLevelNumber));
    if (!playCopyOf(*level)) return false;
    // Looked up only after playCopyOf, because the handler wanted here is the one belonging to the
    // new copy. placeCarAtStart relies on this check and does not repeat it.
    if (!LevelHandler::Instance() || !LevelHandler::Instance()->startPoint) {
        engine::log("level " + std::to_string(currentLevelNumber) + " has no start point");
        return false;
    }
    if (vehicleCamera) vehicleCamera->setTarget(car->getComponent<vehicle::VehicleController>());
    placeCarAtStart();
    carRgb = car->getComponent<physics::Rigidbody>();
    setActive(starsParent, true);
    setActive(coinsParent, false);
    hideLevelChrome();
    return true;
}

// Returns an ordinary car as it is; only a deferred placeholder goes through the build below.
engine::SceneObject* GameController::drivenCar() {
    engine::SceneObject* car = numbered(allCars, currentCarNumber);
    if (!car || !car->deferredPrefab()) return car;
    // The placeholder gives way to the car built from its file, under its name and in its
    // place in the list: the cars not driven are never built.
    engine::SceneObject* built = nullptr;
    try {
        // A ContentError is caught here so that a car file with bad content leads back to the
        // menu. The placeholder is destroyed only after the build has succeeded.
        built = &engine().instantiate(*car, car->parent());
    } catch (const engine::ContentError& e) {
        engine::log("car " + std::to_string(currentCarNumber) + " cannot be built: " + e.what());
        return nullptr;
    }
    engine().destroy(*car);
    // The entry must name the built car, since its placeholder is being destroyed and setUpLevel
    // walks this list next. Car 3 replaces entry 2.
    allCars[static_cast<std::size_t>(currentCarNumber - 1)] = built;
    return built;
}

bool GameController::playCopyOf(const engine::SceneObject& level) {
    // A template is built from its file only now, so bad content in it shows here.
    try {
        engine().instantiate(level, level.parent()).setActive(true);
    } catch (const engine::ContentError& e) {
        engine::log("level " + std::to_string(currentLevelNumber) +
                    " cannot be built: " + e.what());
        return false;
    }
    return true;
}

// Needs currentCar and a handler with a start point; setUpLevel has settled both before it calls.
void GameController::placeCarAtStart() {
    const engine::Transform& start = LevelHandler::Instance()->startPoint->transform();
    engine::Transform& car = currentCar->transform();
    car.setPosition(start.position());
    car.setRotation(start.rotation());
}

// endIntro switches the same three things back on, so a change here needs its counterpart there.
void GameController::hideLevelChrome() {
    if (CurntlvlTxt && CurntlvlTxt->object().parent())
        CurntlvlTxt->object().parent()->setActive(false);
    setActive(pauseBtn, false);
    setActive(settingsBtn, false);
}

// Each run plays one shot and starts the next run as its last act, with IntroNumm carrying the
// shot number across. Runs 0 to 3 show shots, and run 4 switches the camera off and ends the
// intro. At 0.1 + 1.5 seconds a shot plus the 0.5 tail, endIntro comes after about 6.9 seconds.
engine::Sequence GameController::StartIntro() {
    const int shot = IntroNumm;
    trigger(screenFader, "fadeinout");
    LookAtObj* camera = IntroCam.get();
    if (shot >= kIntroShots) {
        if (camera) camera->object().setActive(false);
        co_await engine::seconds(kIntroTail);
        co_await endIntro();
        co_return;
    }
    const auto index = static_cast<std::size_t>(shot);
    if (camera) {
        camera->object().setActive(true);
        // LookAtObj stays still without a target, so it gets the car here.
        camera->MyTarget = currentCar;
    }
    SoundManager* sounds = SoundManager::instance.get();
    if (sounds && sounds->audio2Src && index < sounds->startsnd.size())
        sounds->audio2Src->playOneShot(sounds->startsnd[index]);
    co_await engine::seconds(kIntroShotLead);
    // A missing overlay, sound or camera position drops only that part; the waits still run, so
    // the shot keeps its length.
    engine::SceneObject* overlay =
        introNums && index < introNums->childCount() ? &introNums->child(index) : nullptr;
    // Setting the position anew for each shot also discards the distance LookAtObj has backed off
    // so far.
    if (camera && index < IntroCamPos.size() && IntroCamPos[index])
        camera->transform().setPosition(IntroCamPos[index]->transform().position());
    if (overlay) overlay->setActive(true);
    co_await engine::seconds(kIntroShotHold);
    if (overlay) overlay->setActive(false);
    // Advanced before the restart, because the next run reads it first.
    IntroNumm = shot + 1;
    start("StartIntro");
}

engine::Sequence GameController::endIntro() {
    // Level 1 leaves the flag off until HideHelp sets it, so its clock waits for the player to
    // dismiss the help.
    if (currentLevelNumber != 1) IsGameStarted = true;
    if (MobileEditorControlsHandler* controls = MobileEditorControlsHandler::mee.get())
        controls->AutoChange();
    if (CurntlvlTxt && CurntlvlTxt->object().parent())
        CurntlvlTxt->object().parent()->setActive(true);
    setActive(pauseBtn, true);
    setActive(settingsBtn, true);
    if (currentLevelNumber != 1) co_return;
    co_await engine::seconds(kHelpDelay);
    setActive(HelpObj, true);
}

void GameController::onUpdate() {
    if (IsGameStarted) StartLevelTimer();
}

void GameController::StartLevelTimer() {
    // Added before the text is checked, so time is counted even when no timer text is set.
    Ltimer += engine().realFrameTime();
    ui::Text* text = timerText.get();
    if (!text) return;
    const long long seconds = captionSecondsOf(Ltimer);
    // captionSeconds_ begins at -1, which no count matches, so the first update writes the caption
    // even at 0 seconds.
    if (seconds == captionSeconds_ && text->text() == caption_) return;
    captionSeconds_ = seconds;
    caption_ = timerCaption(Ltimer);
    text->setText(caption_);
}

long long GameController::captionSecondsOf(double seconds) {
    // Rounds to milliseconds before cutting to seconds, so a sum of frame times that falls a hair
    // short still counts as full: 1.9996 becomes 2000 ms and gives 2, while 1.999 becomes 1999 ms
    // and gives 1.
    return std::llround(seconds * 1000.0) / 1000;
}

std::string GameController::timerCaption(double seconds) {
    const long long whole = captionSecondsOf(seconds);
    char text[32];
    // 125 seconds reads "2:05", and 3600 reads "0:00" because the minutes wrap at 60.
    std::snprintf(text, sizeof text, "%lld:%02lld", (whole / 60) % 60, whole % 60);
    return text;
}

void GameController::HideHelp() {
    setActive(HelpObj, false);
    IsGameStarted = true;
}

void GameController::EnableCanvus() {
    if (canvusObj && !canvusObj->activeInHierarchy()) canvusObj->setActive(true);
}

// The first sound plays at once, the preliminary page follows after 0.1 seconds and the complete
// page 2.1 seconds later. The unlock is stored only then.
engine::Sequence GameController::ShowCompletePage(float waitTime) {
    (void)waitTime;  // the page's timing is fixed
    SoundManager* sounds = SoundManager::instance.get();
    if (sounds) sounds->PlayLevelComplete2Sound();
    co_await engine::seconds(0.1);
    setActive(PreLevelCompletePage, true);
    co_await engine::seconds(1.8);
    co_await engine::seconds(0.3);
    setActive(levelCompletePage, true);
    setActive(PreLevelCompletePage, false);
    // Fetched again because the manager may have gone during the waits.
    if ((sounds = SoundManager::instance.get())) sounds->PlayLevelCompleteSound();
    SavedProgress::unlockAfter(engine().service<store::KeyValueStore>(), currentLevelNumber);
    schedule("callratepopup", kRateOfferDelay, [this] { callratepopup(); });
}

// Opens the prompt only if an AdManager exists, its Ratelvlnum equals this level and the stored
// answer still allows it.
void GameController::callratepopup() {
    AdManager* ads = AdManager::Instance();
    if (!ads || currentLevelNumber != ads->Ratelvlnum) return;
    if (!SavedProgress::mayOfferRating(engine().service<store::KeyValueStore>())) return;
    setActive(ads->Ratepopup, true);
    if (RatePopHandler* prompt = RatePopHandler::instance.get()) prompt->Open();
}

void GameController::SkipLevel() {
    if (AdManager* ads = AdManager::Instance()) ads->ShowRewarded();
    skiplvlbool = true;
}

// Stores the unlock before leaving. With level 5 played and 5 stored, the store goes to 6 and
// NextClick sets lvnum to 6.
void GameController::skiplvlvideosuss() {
    skiplvlbool = false;
    SavedProgress::unlockAfter(engine().service<store::KeyValueStore>(), currentLevelNumber);
    NextClick();
}

void GameController::ResetPlayerCar() {
    if (AdManager* ads = AdManager::Instance()) ads->ShowRewarded();
}

engine::Sequence GameController::ShowFailPage(float waitTime) {
    // Once the page has been shown, isLevelFail turns later calls away here.
    if (isLevelComplete || isLevelFail) co_return;
    co_await engine::seconds(waitTime);
    setActive(levelFailPage, true);
    if (SoundManager* sounds = SoundManager::instance.get()) sounds->PlayLevelFailSound();
    isLevelFail = true;
}

engine::Sequence GameController::ShowPreLevelFailPage(float waitTime) {
    if (isLevelComplete) co_return;
    co_await engine::seconds(waitTime);
    SoundManager* sounds = SoundManager::instance.get();
    if (sounds) sounds->PlayLevelpreFailSound();
    setActive(preLevelFailPage, true);
    // Open starts the countdown that ends in ShowFailPage unless the player continues.
    if (failwatch* offer = failwatch::mee.get()) offer->Open();
    if (sounds) sounds->PlayLevelCompleteSound();
}

void GameController::clickSound() {
    if (SoundManager* sounds = SoundManager::instance.get()) sounds->PlayButtonClickSound();
}

void GameController::ShowPausePage() {
    clickSound();
    setActive(pausePage, true);
    engine().setTimeScale(0.0);
}

void GameController::ShowSettingsPage() {
    clickSound();
    setActive(settingspage, true);
    engine().setTimeScale(0.0);
}

void GameController::ResumeClick() {
    clickSound();
    engine().setTimeScale(1.0);
    setActive(pausePage, false);
    setActive(settingspage, false);
}

void GameController::HomeClick() {
    clickSound();
    leaveThroughLoading();
}

void GameController::RetryClick() {
    HomeClick();
}

void GameController::NextClick() {
    // Not capped here: setUpLevel rejects a number beyond the last template.
    lvlSelection::lvnum = currentLevelNumber + 1;
    leaveThroughLoading();
    clickSound();
}

void GameController::leaveThroughLoading() {
    // Pausing sets the engine's time scale to 0; without this reset the next scene would start
    // with time stopped.
    engine().setTimeScale(1.0);
    // Stored before the loading scene is requested, so the destination is in place when that scene
    // starts.
    MenuLoading::LoadNextScene = MenuLoading::MenuScene;
    engine().loadScene(MenuLoading::LoadingScene);
}

void GameController::RemoveKinematic() {
    if (!currentCar) return;
    if (auto* body = currentCar->getComponent<physics::Rigidbody>()) body->setKinematic(false);
}

void GameController::AddStarAnim(int starIndex) {
    // Negative values are caught before the cast, which would turn them into huge unsigned
    // numbers.
    if (starIndex < 0 || static_cast<std::size_t>(starIndex) >= stars.size()) return;
    if (ui::Image* star = stars[static_cast<std::size_t>(starIndex)].get())
        star->setSprite(starSprite);
}

void GameController::SuccessEvent() {
    setActive(preLevelFailPage, false);
    setActive(Chnacepopup, false);
    // With no save point passed yet, the pages still close but the car stays where it is.
    if (!currentCar || !LastSavePointTransform) return;
    const engine::Transform& savePoint = LastSavePointTransform->transform();
    engine::Transform& car = currentCar->transform();
    car.setPosition(savePoint.position() + engine::Vec3{0.0f, 2.0f, 0.0f});
    car.setRotation(savePoint.rotation());
    carRgb = currentCar->getComponent<physics::Rigidbody>();
    if (physics::Rigidbody* body = carRgb.get()) {
        // Clears the motion left from before the put-back. With gravity off as well, the car is
        // not pulled down from its raised position until ResetCarProperties runs 0.1 seconds
        // later.
        body->setVelocity({});
        body->setAngularVelocity({});
        body->setUseGravity(false);
        body->setKinematic(false);
    }
    schedule("ResetCarProperties", 0.1, [this] { ResetCarProperties(); });
}

void GameController::ResetCarProperties() {
    if (!currentCar) return;
    if (auto* body = currentCar->getComponent<physics::Rigidbody>()) body->setUseGravity(true);
}

}  // namespace game
