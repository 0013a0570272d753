/*
 * Runs the menu's pages and leads from a chosen car and level to the loading scene. PlayBtn opens
 * the garage, NextCar and PrevCar step CurrentVehicle and refresh the unlock requirement, and
 * OpenLvlPage tests that requirement before it shows the grid. OpenLvl then tests the level
 * itself. Both tests compare against the same stored level count, read afresh each time. Scene
 * references are checked before use, so a missing object drops its own part and the rest carries
 * on.
 */
#include "game/menu/lvlSelection.h"

#include <charconv>
#include <string>

#include "audio/Audio.h"
#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "game/audio/SoundManager.h"
#include "game/menu/MenuLoading.h"
#include "game/play/SavedProgress.h"
#include "game/services/AdManager.h"
#include "store/KeyValueStore.h"
#include "system/FrameRate.h"
#include "ui/Text.h"

namespace game {

namespace {

void setActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* o = object.get()) o->setActive(active);
}

void clickSound() {
    if (SoundManager* sounds = SoundManager::instance.get()) sounds->PlayButtonClickSound();
}

/// The label of a level button: the first text in its own sub-tree.
ui::Text* labelOf(const engine::SceneObject& button) {
    return button.getComponentInChildren<ui::Text>(true);
}

}  // namespace

void lvlSelection::reflect(engine::FieldVisitor& v) {
    v.field("menupage", menupage);
    v.field("upgradepage", upgradepage);
    v.field("lvlselctionpag", lvlselctionpag);
    v.field("loadingpg", loadingpg);
    v.field("nextbtn", nextbtn);
    v.field("prevbtn", prevbtn);
    v.field("garageObj", garageObj);
    v.field("LevelHolder", LevelHolder);
    v.field("AllCarHolder", AllCarHolder);
    v.field("UnlockInfoObj", UnlockInfoObj);
    v.field("unlockInfotxt", unlockInfotxt);
    v.field("sndObj", sndObj);
}

// A store without the key counts as 0 levels, which leaves every numbered button locked.
int lvlSelection::storedLevels() const {
    return engine().service<store::KeyValueStore>().getInt(SavedProgress::kLevels, 0);
}

void lvlSelection::onFirstFrame() {
    engine().service<sys::FrameRate>().setTarget(kFrameRateTarget);
    // The garage may already be open (a later visit opens it as the scene starts): the flag
    // follows the view, so the garage camera turns whenever the garage shows.
    IsInUpgrade = garageObj && garageObj->activeInHierarchy();
    buildLevelGrid();
    CheckSounds();
}

// Appends to AllLevelObj without clearing it, so it is meant to run once per instance, as
// onFirstFrame does.
void lvlSelection::buildLevelGrid() {
    if (!LevelHolder || LevelHolder->childCount() == 0) return;
    const engine::SceneObject& grid = LevelHolder->child(0);
    const int unlocked = storedLevels();
    // Bounded by both the constant and the real child count, so a smaller grid is filled as far as
    // it goes.
    for (int g = 0; g < kLevelGroups && static_cast<std::size_t>(g) < grid.childCount(); ++g) {
        engine::SceneObject& group = grid.child(static_cast<std::size_t>(g));
        AllLevelObj.emplace_back(&group);
        engine::log(group.name());
        for (int i = 0; i < kLevelsPerGroup && static_cast<std::size_t>(i) < group.childCount();
             ++i) {
            engine::SceneObject& button = group.child(static_cast<std::size_t>(i));
            // Levels count from 1 across all groups: with ten to a group, g = 2 and i = 3 would
            // give 24.
            const int n = kLevelsPerGroup * g + i + 1;
            if (ui::Text* label = labelOf(button)) label->setText(std::to_string(n));
            // The button's first child stays visible only on levels not yet reached.
            if (unlocked >= n && button.childCount() > 0) button.child(0).setActive(false);
        }
    }
}

// Applies the stored setting without changing it. sndObj is the sign for sound being off, so it
// shows exactly when the volume is 0.
void lvlSelection::CheckSounds() {
    const bool on = engine().service<store::KeyValueStore>().getInt(SavedProgress::kSounds, 0) != 0;
    setActive(sndObj, !on);
    engine().service<audio::Audio>().setListenerVolume(on ? 1.0f : 0.0f);
}

void lvlSelection::SoundOnOff() {
    // Played before the switch, while the old volume still holds.
    clickSound();
    auto& store = engine().service<store::KeyValueStore>();
    const bool turnOff = store.getInt(SavedProgress::kSounds, 0) == 1;
    store.setInt(SavedProgress::kSounds, turnOff ? 0 : 1);
    setActive(sndObj, turnOff);
    engine().service<audio::Audio>().setListenerVolume(turnOff ? 0.0f : 1.0f);
}

void lvlSelection::PlayBtn() {
    clickSound();
    setActive(loadingpg, false);
    setActive(upgradepage, true);
    setActive(menupage, false);
    setActive(lvlselctionpag, false);
    setActive(garageObj, true);
    placeCar(CurrentVehicle, kNextCarDrop);
    IsInUpgrade = true;
}

engine::SceneObject* lvlSelection::car(int index) const {
    if (!AllCarHolder || index < 0 || static_cast<std::size_t>(index) >= AllCarHolder->childCount())
        return nullptr;
    return &AllCarHolder->child(static_cast<std::size_t>(index));
}

void lvlSelection::placeCar(int index, float drop) {
    engine::SceneObject* shown = car(index);
    if (!shown) return;
    // The drop is added to the height the car has now, while x and z return to 0. Placing happens
    // before activation, so the car does not appear at its old spot.
    const float height = shown->transform().localPosition().y;
    shown->transform().setLocalPosition({0.0f, height + drop, 0.0f});
    shown->setActive(true);
}

void lvlSelection::NextCar() {
    if (CurrentVehicle >= kCars - 1) return;  // the arrow is hidden there; a stray press is not
    clickSound();
    // The old car is found through CurrentVehicle, so it has to be hidden before the index moves
    // on.
    if (engine::SceneObject* leaving = car(CurrentVehicle)) leaving->setActive(false);
    CurrentVehicle += 1;
    placeCar(CurrentVehicle, kNextCarDrop);
    setActive(prevbtn, true);
    // True only at the last car: with five cars, that is index 4.
    if (CurrentVehicle > kCars - 2) setActive(nextbtn, false);
    showUnlockNotice();
}

void lvlSelection::PrevCar() {
    if (CurrentVehicle <= 0) return;
    clickSound();
    if (engine::SceneObject* leaving = car(CurrentVehicle)) leaving->setActive(false);
    CurrentVehicle -= 1;
    placeCar(CurrentVehicle, kPrevCarDrop);
    setActive(nextbtn, true);
    if (CurrentVehicle <= 0) setActive(prevbtn, false);
    showUnlockNotice();
}

void lvlSelection::showUnlockNotice() {
    // The requirement grows evenly with the index: with a step of 5, the third car (index 2) would
    // need 10 levels, and the first needs 0.
    UnlockCarval = CurrentVehicle * kUnlockStep;
    const int unlocked = storedLevels();
    engine::log(std::to_string(UnlockCarval) + " :: " + std::to_string(unlocked));
    setActive(UnlockInfoObj, false);
    if (unlocked >= UnlockCarval) return;
    setActive(UnlockInfoObj, true);
    if (unlockInfotxt) unlockInfotxt->setText("关卡" + std::to_string(UnlockCarval) + "  解锁");
}

void lvlSelection::OpenLvlPage() {
    clickSound();
    // Uses the requirement last set by showUnlockNotice. When it is not met the click is still
    // heard, but the page stays.
    if (storedLevels() >= UnlockCarval) LoadLevelspage();
}

void lvlSelection::LoadLevelspage() {
    setActive(loadingpg, false);
    // carNum counts from 1, while CurrentVehicle counts from 0.
    carNum = CurrentVehicle + 1;
    IsInUpgrade = false;
    setActive(lvlselctionpag, true);
    setActive(upgradepage, false);
    setActive(garageObj, false);
}

void lvlSelection::OpenLvl(ui::Text* lvltxt) {
    const std::string label = lvltxt ? lvltxt->text() : std::string();
    int parsed = 0;
    // The whole label has to be consumed: "12" gives 12, while "12a", " 12" and an empty label all
    // give 0.
    const auto [end, error] = std::from_chars(label.data(), label.data() + label.size(), parsed);
    // A label that is not a whole number names no level.
    lvnnum = error == std::errc() && end == label.data() + label.size() ? parsed : 0;
    clickSound();
    // Zero is turned away first, since the stored count would otherwise let it through.
    if (lvnnum < 1 || storedLevels() < lvnnum) return;
    // lvnnum holds the last press, even a refused one; lvnum changes only for a level that may be
    // played.
    lvnum = lvnnum;
    setActive(loadingpg, true);
    // Must be set before the loading scene runs, because LoadingPage reads it to know where to go
    // next.
    MenuLoading::LoadNextScene = MenuLoading::IngameScene;
    engine().loadSceneAsync(MenuLoading::LoadingScene);
}

void lvlSelection::Moregames() {
    clickSound();
    if (AdManager* ads = AdManager::Instance()) ads->Moregames();
}

void lvlSelection::watchaddcoins() {
    if (AdManager* ads = AdManager::Instance()) ads->ShowRewarded();
}

}  // namespace game
