// The keyboard in the window: arrow keys hold the on-screen pedals while driving and move a
// focus over the page's buttons otherwise, Escape goes back or pauses, Enter presses the focused
// button or the page's main one — on the game's own scenes, where keys and taps reach the same
// page: the one drawn on top.
#include <gtest/gtest.h>

#include "GameSetUp.h"
#include "KeyboardControls.h"
#include "ads/AdNetwork.h"
#include "ads/AdPage.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/StateValues.h"
#include "game/menu/MenuLoading.h"
#include "game/menu/lvlSelection.h"
#include "game/play/GameController.h"
#include "game/play/failwatch.h"
#include "game/services/AdManager.h"
#include "game/services/RatePopHandler.h"
#include "input/Input.h"
#include "physics/Rigidbody.h"
#include "store/KeyValueStore.h"
#include "ui/Button.h"
#include "ui/FocusRing.h"
#include "ui/PointerRouter.h"
#include "ui/RectTransform.h"
#include "vehicle/VehicleController.h"
#include "vehicle/Vehicles.h"

namespace {

using game::GameController;

class Keyboard : public ::testing::Test {
protected:
    Keyboard() : engine_(settings()) {
        engine_.log().setEchoToStderr(false);
        app::installEverything(engine_, values_);
    }

    static engine::EngineSettings settings() {
        engine::EngineSettings s;
        s.contentDir = STUNTCAR_CONTENT_DIR;
        return s;
    }

    /// Level `level` with car 1, run past its intro.
    void playLevel(int level) {
        enterLevel(level);
        frames(7.5 * 60);
    }
    void enterLevel(int level) {
        game::lvlSelection::lvnum = level;
        game::lvlSelection::carNum = 1;
        engine_.startScene(game::MenuLoading::IngameScene);
    }

    void frames(double n) {
        for (int i = 0; i < static_cast<int>(n); ++i) engine_.runFrame(1.0 / 60.0);
    }

    void key(const char* name, bool down) {
        engine_.service<input::Input>().setKey(name, down);
        frames(1);
    }

    /// A key pressed for a frame and released.
    void tapKey(const char* name) {
        key(name, true);
        key(name, false);
    }
    /// The menu's garage, with levels 1 to `freeLevels` free.
    void openGarage(int freeLevels) {
        engine_.service<store::KeyValueStore>().setInt("qemlevels", freeLevels);
        engine_.service<store::KeyValueStore>().setInt("qemsounds", 1);
        engine_.startScene("menu");
        frames(60);
    }
    /// The name of the object the focus ring is on, or "" when none is drawn.
    std::string ringed() const {
        const engine::SceneObject* element = engine_.findService<ui::FocusRing>()
                                                 ? engine_.findService<ui::FocusRing>()->element()
                                                 : nullptr;
        return element ? element->name() : "";
    }
    engine::SceneObject& menuObject(const char* path) {
        engine::SceneObject* found = engine_.activeScene()->find(path);
        EXPECT_TRUE(found) << path;
        return *found;
    }

    static bool shown(const engine::Ref<engine::SceneObject>& page) {
        return page && page->activeInHierarchy();
    }

    static engine::Vec2 middleOf(const engine::SceneObject& element) {
        return element.getComponent<ui::RectTransform>()->screenRect().center();
    }
    /// A finger's tap on the middle of `element`, routed to whatever is on top there.
    void tap(const engine::SceneObject& element) {
        auto& router = engine_.service<ui::PointerRouter>();
        router.pointerDown(1, middleOf(element));
        router.pointerUp(1, middleOf(element));
    }
    /// What a finger put down on the middle of `element` would press; the press is called off.
    engine::Component* pressedAt(const engine::SceneObject& element) {
        auto& router = engine_.service<ui::PointerRouter>();
        router.pointerDown(1, middleOf(element));
        engine::Component* handler = router.holder(1);
        router.pointerCancel(1);
        return handler;
    }

    engine::Engine engine_;
    engine::StateValues values_;
    app::KeyboardControls keyboard_{engine_};
};

TEST_F(Keyboard, ArrowKeysOrLettersHoldTheShownPedals) {
    playLevel(2);
    const vehicle::VehicleController* car = engine_.service<vehicle::Vehicles>().player();
    ASSERT_TRUE(car);
    key("up", true);
    EXPECT_EQ(car->gasInput(), 1.0f);
    key("up", false);
    EXPECT_EQ(car->gasInput(), 0.0f);
    key("w", true);
    EXPECT_EQ(car->gasInput(), 1.0f);
}

TEST_F(Keyboard, EscapePausesAndResumesAndEnterDismissesTheHelp) {
    playLevel(1);
    GameController* level = GameController::Instance();
    ASSERT_TRUE(level && shown(level->HelpObj));
    key("return", true);
    key("return", false);
    frames(2);
    EXPECT_FALSE(shown(level->HelpObj));
    key("escape", true);
    EXPECT_TRUE(shown(level->pausePage));
    EXPECT_EQ(engine_.timeScale(), 0.0);
    frames(10);  // held: one press
    EXPECT_TRUE(shown(level->pausePage));
    key("escape", false);
    key("escape", true);
    EXPECT_FALSE(shown(level->pausePage));
    EXPECT_EQ(engine_.timeScale(), 1.0);
}

TEST_F(Keyboard, ThePauseAndSettingsPagesStandOverTheContinueOfferForTapsAndKeys) {
    playLevel(2);
    GameController* level = GameController::Instance();
    ASSERT_TRUE(level);
    level->start(level->ShowPreLevelFailPage(0.0f));
    frames(1);
    ASSERT_TRUE(shown(level->preLevelFailPage));
    game::failwatch& offer = *game::failwatch::mee;
    engine::SceneObject& accept = *level->preLevelFailPage->find("Continue");

    tap(*level->pauseBtn);
    EXPECT_TRUE(shown(level->pausePage)) << "the offer swallowed the tap on the pause button";
    EXPECT_EQ(engine_.timeScale(), 0.0);
    EXPECT_NE(pressedAt(accept), accept.getComponent<ui::Button>()) << "not under the page";
    tap(*level->pausePage->find("Resume"));
    EXPECT_FALSE(shown(level->pausePage));
    EXPECT_TRUE(shown(level->preLevelFailPage));

    tap(*level->settingsBtn);
    EXPECT_TRUE(shown(level->settingspage));
    key("return", true);  // the settings page's resume, not the offer's continue under it
    key("return", false);
    EXPECT_FALSE(shown(level->settingspage));
    EXPECT_FALSE(offer.resumegame);

    key("escape", true);
    key("escape", false);
    EXPECT_TRUE(shown(level->pausePage));
    key("return", true);
    key("return", false);
    EXPECT_FALSE(shown(level->pausePage));
    EXPECT_TRUE(shown(level->preLevelFailPage));
    EXPECT_FALSE(offer.resumegame);
    EXPECT_EQ(engine_.timeScale(), 1.0);
}

TEST_F(Keyboard, EnterWithTheRatePromptUpPressesOnlyItsButtonsNotThePageUnderIt) {
    playLevel(2);
    GameController* level = GameController::Instance();
    game::AdManager* ads = game::AdManager::Instance();
    ASSERT_TRUE(level && ads && ads->Ratepopup);
    level->levelCompletePage->setActive(true);
    ads->Ratepopup->setActive(true);  // as the level's rating offer shows it
    game::RatePopHandler* prompt = game::RatePopHandler::instance.get();
    ASSERT_TRUE(prompt);
    prompt->Open();
    frames(1);
    key("return", true);  // no star picked: the prompt has no main button yet
    key("return", false);
    frames(2);
    EXPECT_TRUE(shown(level->levelCompletePage));
    EXPECT_TRUE(prompt->object().activeInHierarchy());
    EXPECT_EQ(engine_.activeScene()->name(), game::MenuLoading::IngameScene);
    prompt->StarClick(2);
    key("return", true);  // its thank-you button
    key("return", false);
    EXPECT_FALSE(prompt->object().activeInHierarchy());
    EXPECT_TRUE(shown(level->levelCompletePage));
}

TEST_F(Keyboard, NoKeyOrDriveMovesTheCarBeforeTheLevelHasStarted) {
    struct Case {
        int level;
        bool byKeys;  // else the headless runner's drive
    };
    // Level 2 starts as its intro ends; level 1 only once its help is dismissed.
    for (const Case c : {Case{2, true}, Case{1, false}}) {
        enterLevel(c.level);
        frames(1);
        auto& vehicles = engine_.service<vehicle::Vehicles>();
        const auto speed = [&] { return glm::length(vehicles.player()->body()->velocity()); };
        if (c.byKeys) engine_.service<input::Input>().setKey("up", true);
        if (!c.byKeys) vehicles.drive(1, 0, 0);
        frames(3 * 60);
        EXPECT_LT(speed(), 0.5f) << "level " << c.level << " at 3 s into its intro";
        frames(4.5 * 60);
        GameController* level = GameController::Instance();
        if (c.level == 1) {
            EXPECT_LT(speed(), 0.5f) << "level 1 with its help up";
            level->HideHelp();
        }
        frames(60);
        EXPECT_GT(speed(), 3.0f) << "level " << c.level << " a second after it started";
        engine_.service<input::Input>().setKey("up", false);
        vehicles.stopDriving();
    }
}

TEST_F(Keyboard, TheGridGoesBackToTheGarageByEscapeItsBackButtonOrATap) {
    enum class Way { Escape, FocusAndEnter, Tap };
    for (const Way way : {Way::Escape, Way::FocusAndEnter, Way::Tap}) {
        openGarage(20);
        tapKey("return");  // the garage's select: car 1 is free
        game::lvlSelection* menu = engine_.findComponent<game::lvlSelection>();
        ASSERT_TRUE(menu && shown(menu->lvlselctionpag));
        engine::SceneObject& back = menuObject("Canvas/LevelPage/Back");
        if (way == Way::Escape) tapKey("escape");
        if (way == Way::FocusAndEnter) {
            tapKey("down");  // shows the focus on the newest free level, top right
            EXPECT_EQ(ringed(), "Level20");
            tapKey("up");
            EXPECT_EQ(ringed(), "Back");
            tapKey("return");
        }
        if (way == Way::Tap) tap(back);
        frames(1);
        EXPECT_FALSE(shown(menu->lvlselctionpag)) << static_cast<int>(way);
        EXPECT_TRUE(shown(menu->upgradepage)) << static_cast<int>(way);
        EXPECT_TRUE(shown(menu->garageObj)) << static_cast<int>(way);
    }
}

TEST_F(Keyboard, TheFocusGoesToTheNewPagesMainButtonOrToTheNearestWhenItsButtonHides) {
    openGarage(1);
    tapKey("right");  // the first arrow only shows the focus: on the garage's select
    EXPECT_EQ(ringed(), "Select");
    tapKey("right");
    EXPECT_EQ(ringed(), "WatchAd");
    tapKey("up");
    EXPECT_EQ(ringed(), "Next");
    for (int car = 1; car < game::lvlSelection::kCars; ++car) tapKey("return");
    // The next-car arrow hid on the last car: the nearest button left.
    EXPECT_FALSE(menuObject("Canvas/UpgradePage/Next").activeSelf());
    EXPECT_EQ(ringed(), "WatchAd");
    tapKey("left");
    tapKey("left");
    EXPECT_EQ(ringed(), "Prev");
    tapKey("left");  // the sound switch is up there, not to the left
    EXPECT_EQ(ringed(), "Prev");
    for (int car = 1; car < game::lvlSelection::kCars; ++car) tapKey("return");
    EXPECT_EQ(ringed(), "Sound");
    tapKey("down");
    EXPECT_EQ(ringed(), "Select");
    tapKey("return");
    // A new page: its main button, the newest free level, not the one nearest the select.
    frames(1);
    EXPECT_EQ(ringed(), "Level1");
}

TEST_F(Keyboard, NoFocusWhileDrivingOnPagesByArrowsAndHiddenByATouch) {
    playLevel(2);
    GameController* level = GameController::Instance();
    ASSERT_TRUE(level);
    const vehicle::VehicleController* car = engine_.service<vehicle::Vehicles>().player();
    key("up", true);
    EXPECT_EQ(car->gasInput(), 1.0f);
    key("up", false);
    tapKey("left");
    EXPECT_EQ(ringed(), "") << "a focus drawn while driving";

    tapKey("escape");
    ASSERT_TRUE(shown(level->pausePage));
    key("up", true);  // the pedal is under the page: the arrow moves the focus
    EXPECT_EQ(car->gasInput(), 0.0f);
    EXPECT_EQ(ringed(), "Resume");
    key("up", false);
    struct Move {
        const char* arrow;
        const char* to;
    };
    // Resume over Home and Retry, over the wide skip.
    for (const Move m :
         {Move{"down", "Home"}, Move{"right", "Retry"}, Move{"right", "Retry"},
          Move{"down", "Skip"}, Move{"up", "Home"}, Move{"up", "Resume"}, Move{"right", "Retry"}}) {
        tapKey(m.arrow);
        EXPECT_EQ(ringed(), m.to) << "after " << m.arrow;
    }
    tapKey("return");  // the focused retry, not the main resume
    frames(2);
    EXPECT_NE(engine_.activeScene()->name(), game::MenuLoading::IngameScene);

    playLevel(2);
    level = GameController::Instance();
    tapKey("escape");
    EXPECT_EQ(ringed(), "Resume") << "the focus comes back with the next page";
    // A finger on the page, on no button.
    const engine::Vec2 title = middleOf(*level->pausePage->find("Title"));
    auto& touches = engine_.service<input::Input>();
    touches.applyTouches({input::TouchUpdate{1, title, input::TouchPhase::Began}});
    frames(1);
    touches.applyTouches({input::TouchUpdate{1, title, input::TouchPhase::Ended}});
    frames(1);
    EXPECT_EQ(ringed(), "");
    EXPECT_TRUE(shown(level->pausePage));
    tapKey("return");  // no focus: the main button again
    EXPECT_FALSE(shown(level->pausePage));
}

TEST_F(Keyboard, TheAdPagesCloseButtonTakesTheFocusOverTheGarageAndEscapeClosesIt) {
    engine_.service<ads::AdNetwork>().usePages(5.0);
    openGarage(1);
    game::AdManager::Instance()->ShowRewarded();
    frames(2);
    ASSERT_TRUE(engine_.findComponent<ads::AdPage>());
    tapKey("down");
    EXPECT_EQ(ringed(), "Close") << "the garage's buttons are under the page";
    tapKey("escape");
    frames(1);
    EXPECT_FALSE(engine_.findComponent<ads::AdPage>());
    game::lvlSelection* menu = engine_.findComponent<game::lvlSelection>();
    EXPECT_TRUE(menu && shown(menu->upgradepage)) << "one Escape: the page, not the garage too";
    EXPECT_EQ(ringed(), "Select");
}

}  // namespace
