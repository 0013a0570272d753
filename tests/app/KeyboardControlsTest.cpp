// The keyboard in the window: arrow keys hold the on-screen pedals, Escape pauses and resumes,
// Enter presses the page's main button — on the game's own level scene, where keys and taps
// reach the same page: the one drawn on top.
#include <gtest/gtest.h>

#include "GameSetUp.h"
#include "KeyboardControls.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/StateValues.h"
#include "game/menu/MenuLoading.h"
#include "game/menu/lvlSelection.h"
#include "game/play/GameController.h"
#include "game/play/failwatch.h"
#include "input/Input.h"
#include "physics/Rigidbody.h"
#include "ui/Button.h"
#include "ui/PointerRouter.h"
#include "ui/RectTransform.h"
#include "game/services/AdManager.h"
#include "game/services/RatePopHandler.h"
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

}  // namespace
