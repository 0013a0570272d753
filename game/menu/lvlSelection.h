#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace ui {
class Text;
}

namespace game {

/// The menu's controller: the garage with the ten cars, the grid of levels, the sound switch.
/// Its statics carry the player's choice into the level scene and tell the garage camera that
/// the garage view is open; they live for the whole run.
class lvlSelection : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::SceneObject>;

    static constexpr int kFrameRateTarget = 300;
    static constexpr int kLevelGroups = 45;
    static constexpr int kLevelsPerGroup = 4;
    static constexpr int kCars = 10;
    /// Car i needs level i x this.
    static constexpr int kUnlockStep = 2;
    static constexpr float kNextCarDrop = 0.5f;
    static constexpr float kPrevCarDrop = 1.0f;

    /// Level to play, 1-based; 0 until the player opens a level.
    static inline int lvnum = 0;
    /// Chosen car, 1-based (garage index + 1).
    static inline int carNum = 1;
    /// The garage view is open: the garage camera may turn.
    static inline bool IsInUpgrade = false;

    ObjectRef menupage;
    ObjectRef upgradepage;
    ObjectRef lvlselctionpag;
    ObjectRef loadingpg;
    ObjectRef nextbtn;
    ObjectRef prevbtn;
    ObjectRef garageObj;
    ObjectRef LevelHolder;
    ObjectRef AllCarHolder;
    ObjectRef UnlockInfoObj;
    engine::Ref<ui::Text> unlockInfotxt;
    /// The sound-off indicator.
    ObjectRef sndObj;

    void reflect(engine::FieldVisitor& v) override;
    void onFirstFrame() override;

    void CheckSounds();
    void SoundOnOff();
    void PlayBtn();
    void NextCar();
    void PrevCar();
    void OpenLvlPage();
    void OpenLvl(ui::Text* lvltxt);
    void Moregames();
    void watchaddcoins();

    int CurrentVehicle = 0;
    int UnlockCarval = 0;

private:
    void buildLevelGrid();
    void LoadLevelspage();
    engine::SceneObject* car(int index) const;
    /// Shows car `index`, raised by `drop` above where it rests, at the garage's spot.
    void placeCar(int index, float drop);
    void showUnlockNotice();
    int storedLevels() const;

    std::vector<ObjectRef> AllLevelObj;
    int lvnnum = 0;
};

}  // namespace game
