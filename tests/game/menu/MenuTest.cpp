// The menu scene's controller and start: the level grid and its locks, the sound switch, the
// garage's cars and their unlock notice, opening a level, the first-visit bar and later visits.
#include <optional>

#include <gmock/gmock.h>

#include "audio/Audio.h"
#include "audio/AudioModule.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/StateValues.h"
#include "game/GameModule.h"
#include "game/menu/MenuLoading.h"
#include "game/menu/lvlSelection.h"
#include "game/play/SavedProgress.h"
#include "store/KeyValueStore.h"
#include "support/EngineFixture.h"
#include "system/FrameRate.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "ui/UiModule.h"

namespace {

using game::lvlSelection;
using game::MenuLoading;
using game::SavedProgress;

// The scene is started by open and not by the constructor, because each test first decides what
// the store holds. The helpers that look up objects or the controller may only be used after that.
class Menu : public testing_support::EngineFixture {
protected:
    Menu() {
        audio::installAudio(engine_);
        ui::installUi(engine_);
        game::installGame(engine_, values_);
    }

    /// Starts the menu with these stored values (none: a first start ever) and runs its first
    /// frame.
    void open(std::optional<int> levels, std::optional<int> sounds = 1) {
        // An absent value leaves its key untouched instead of clearing it, so a value stored by an
        // earlier open in the same test remains.
        if (levels) store().setInt(SavedProgress::kLevels, *levels);
        if (sounds) store().setInt(SavedProgress::kSounds, *sounds);
        engine_.startScene("menu_test");
        frames(1);
    }
    store::KeyValueStore& store() { return engine_.service<store::KeyValueStore>(); }
    lvlSelection& menu() { return *engine_.findComponent<lvlSelection>(); }
    engine::SceneObject& at(const std::string& path) {
        // The lookup has to reach inactive objects as well, since tests ask about hidden pages. A
        // path without a match throws at at(0).
        return *engine_.findObjects(path, false).at(0);
    }
    bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
    engine::SceneObject& button(int level) {
        // Levels count from 1 and fill groups of four. Level 7 gives 6 / 4 + 1 = 2 and 6 % 4 + 1 =
        // 3, so Group2/Button3; level 180 gives Group45/Button4.
        const int g = (level - 1) / 4 + 1;
        const int i = (level - 1) % 4 + 1;
        return at("LevelPage/Holder/Grid/Group" + std::to_string(g) + "/Button" +
                  std::to_string(i));
    }
    ui::Text& label(int level) { return *button(level).find("Label")->getComponent<ui::Text>(); }
    float volume() { return engine_.service<audio::Audio>().listenerVolume(); }

    engine::StateValues values_;
};

TEST_F(Menu, TheGridNumbersOneHundredEightyLevelsAndUnlocksUpToTheStoredLevel) {
    open(5);
    EXPECT_EQ(engine_.service<sys::FrameRate>().target(), 300);
    EXPECT_EQ(label(1).text(), "1");
    EXPECT_EQ(label(7).text(), "7");
    EXPECT_EQ(label(180).text(), "180");
    // The stored level itself is free and the next one is the first with a lock, so 5 and 6 check
    // both sides of the border.
    for (int level : {1, 5}) EXPECT_FALSE(button(level).find("Lock")->activeSelf()) << level;
    for (int level : {6, 180}) EXPECT_TRUE(button(level).find("Lock")->activeSelf()) << level;
    EXPECT_THAT(lines_, ::testing::Contains("Group1"));
    EXPECT_THAT(lines_, ::testing::Contains("Group45"));
}

TEST_F(Menu, StoredLevelsOutsideTheGridStillOpenTheMenu) {
    struct Case {
        int stored, lastFree;
    };
    // A stored level above the grid frees all 180 buttons, and a negative one leaves even level 1
    // locked. Checking the first and last button is enough to tell the two apart.
    for (const Case c : {Case{100000, 180}, Case{-3, 0}}) {
        open(c.stored);
        for (int level : {1, 180})
            EXPECT_EQ(button(level).find("Lock")->activeSelf(), level > c.lastFree) << c.stored;
    }
    // The wrong type must not stop the menu from opening; it ends up like a stored level below 1,
    // with the first button locked.
    store().setString(SavedProgress::kLevels, "many");  // a text where a number belongs
    engine_.startScene("menu_test");
    frames(1);
    EXPECT_TRUE(button(1).find("Lock")->activeSelf());
}

TEST_F(Menu, TheSoundSwitchFollowsTheStoreAndFlipsIt) {
    struct Case {
        int stored;
        bool silentAtStart;
        int storedAfterPress;
        float volumeAfterPress;
    };
    // The value 7 separates two rules. At the start only 0 means silence, so 7 is audible; on a
    // press only 1 switches the sound off, so 7 becomes 1 and stays audible.
    for (const Case c :
         {Case{0, true, 1, 1.0f}, Case{1, false, 0, 0.0f}, Case{7, false, 1, 1.0f}}) {
        open(1, c.stored);
        EXPECT_EQ(shown("SoundOff"), c.silentAtStart) << c.stored;
        EXPECT_FLOAT_EQ(volume(), c.silentAtStart ? 0.0f : 1.0f) << c.stored;
        menu().SoundOnOff();
        EXPECT_EQ(store().getInt(SavedProgress::kSounds), c.storedAfterPress) << c.stored;
        EXPECT_FLOAT_EQ(volume(), c.volumeAfterPress) << c.stored;
        EXPECT_EQ(shown("SoundOff"), c.volumeAfterPress == 0.0f) << c.stored;
    }
}

TEST_F(Menu, TheGarageShowsOneCarAtATimeWithItsUnlockLevel) {
    open(1);
    frames(40);  // the first-visit bar has opened the garage
    ASSERT_TRUE(shown("Garage"));
    EXPECT_TRUE(shown("Garage/Cars/Car1"));
    EXPECT_FLOAT_EQ(at("Garage/Cars/Car1").transform().localPosition().y, 0.5f);
    menu().NextCar();
    EXPECT_FALSE(shown("Garage/Cars/Car1"));
    EXPECT_TRUE(shown("Garage/Cars/Car2"));
    EXPECT_TRUE(shown("UpgradePage/Prev"));
    EXPECT_TRUE(shown("UpgradePage/Unlock"));
    EXPECT_EQ(menu().unlockInfotxt->text(), "关卡2  解锁");
    EXPECT_THAT(lines_, ::testing::Contains("2 :: 1"));
    // Car 2 needs level 2 and the store holds 1, so the grid must stay closed.
    menu().OpenLvlPage();  // locked: refused
    EXPECT_FALSE(shown("LevelPage"));
    menu().PrevCar();
    // Car1 stood at 0.5 when the garage opened, but returning to it through PrevCar places it at
    // 1.5.
    EXPECT_FLOAT_EQ(at("Garage/Cars/Car1").transform().localPosition().y, 1.5f);
    EXPECT_FALSE(shown("UpgradePage/Prev"));
    EXPECT_FALSE(shown("UpgradePage/Unlock"));
    // Nine presses from the first car reach the end of the row, where CurrentVehicle is 9 and the
    // Next button is gone.
    for (int i = 0; i < 9; ++i) menu().NextCar();
    EXPECT_EQ(menu().CurrentVehicle, 9);
    EXPECT_FALSE(shown("UpgradePage/Next"));
    EXPECT_EQ(menu().unlockInfotxt->text(), "关卡18  解锁");
}

TEST_F(Menu, AFreeCarOpensTheGridAndAFreeLevelLeavesThroughTheLoadingScene) {
    open(3);
    frames(40);
    menu().NextCar();  // car 2 needs level 2
    menu().OpenLvlPage();
    EXPECT_TRUE(shown("LevelPage"));
    EXPECT_FALSE(shown("Garage"));
    EXPECT_EQ(lvlSelection::carNum, 2);
    EXPECT_FALSE(lvlSelection::IsInUpgrade);
    // OpenLvl learns which level is meant from the label it is handed. With 3 stored, level 4 is
    // refused, and the two frames after it are as many as the accepted level needs to change
    // scene.
    menu().OpenLvl(&label(4));  // locked
    frames(2);
    EXPECT_EQ(engine_.activeScene()->name(), "menu_test");
    menu().OpenLvl(&label(3));
    EXPECT_EQ(lvlSelection::lvnum, 3);
    EXPECT_TRUE(shown("Overlay"));
    // The menu does not load the level itself. It leaves the target in LoadNextScene and switches
    // to the loading scene.
    EXPECT_EQ(MenuLoading::LoadNextScene, MenuLoading::IngameScene);
    frames(2);
    EXPECT_EQ(engine_.activeScene()->name(), "loading");
}

TEST_F(Menu, AFirstStartWritesTheDefaultsAndTheBarOpensTheGarageOnce) {
    open(std::nullopt, std::nullopt);
    EXPECT_EQ(store().getInt(SavedProgress::kLevels), 1);
    EXPECT_EQ(store().getInt(SavedProgress::kSounds), 1);
    EXPECT_TRUE(shown("Overlay"));
    EXPECT_FALSE(lvlSelection::IsInUpgrade);
    int opened = 0;
    // The flag is compared before and after each frame, so each change from false to true is
    // counted. Looking only at the end would miss a garage that was opened twice.
    for (int f = 0; f < 40; ++f) {
        const bool before = lvlSelection::IsInUpgrade;
        frames(1);
        if (!before && lvlSelection::IsInUpgrade) ++opened;
    }
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(shown("Overlay"));
    EXPECT_TRUE(shown("Garage"));
    // The overlay is hidden by now, but its text keeps the last value the bar wrote.
    EXPECT_EQ(at("Overlay/Text").getComponent<ui::Text>()->text(), "加载..100%");
}

// The defaults are written only when the level key is missing. Here it exists, so the sound key
// stays absent, and an absent key acts like a stored 0.
TEST_F(Menu, QemlevelsWithoutQemsoundsWritesNothingAndStartsSilent) {
    open(4, std::nullopt);
    EXPECT_FALSE(store().hasKey(SavedProgress::kSounds));
    EXPECT_FLOAT_EQ(volume(), 0.0f);
}

TEST_F(Menu, OnALaterVisitTheGarageOpensAtOnceAndItsCameraMayTurn) {
    open(2);
    frames(40);
    // The earlier visit must be remembered outside the scene, which is started anew here. The
    // garage is therefore visible before any frame runs, while IsInUpgrade is checked only after
    // the controller's first frame.
    engine_.startScene("menu_test");  // back from a level
    EXPECT_TRUE(shown("Garage"));
    frames(1);  // the controller's first frame
    EXPECT_TRUE(lvlSelection::IsInUpgrade);
    EXPECT_FALSE(shown("Overlay"));
}

}  // namespace
