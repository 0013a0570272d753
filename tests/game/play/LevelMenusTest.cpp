// The level's pause and settings pages and the ways out of a level: every way out restores
// normal speed and goes through the loading scene to the menu.
#include <algorithm>

#include <gmock/gmock.h>

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "game/menu/MenuLoading.h"
#include "game/menu/lvlSelection.h"
#include "physics/Rigidbody.h"
#include "play/LevelFixture.h"

namespace {

using game::GameController;

// Puts each test on level 2 with car 1, one frame in, so the level's set-up has run before a page
// opens. The tests call the controller's click methods directly and read the outcome from the time
// scale, the active scene and the logged lines.
class LevelMenus : public level_test::LevelFixture {
protected:
    LevelMenus() {
        startLevel(2, 1);
        frames(1);
        // LoadNextScene is static and outlives a test, so a name left by an earlier one is wiped
        // here.
        game::MenuLoading::LoadNextScene.clear();
    }
    // Counts the click lines logged since lines_ was last cleared.
    int clicks() const {
        return static_cast<int>(
            std::count(lines_.begin(), lines_.end(), "playing button click sound"));
    }
};

TEST_F(LevelMenus, PauseAndSettingsStopGameTimeAndResumeClosesBoth) {
    controller().ShowPausePage();
    EXPECT_TRUE(shown("Canvas/Pause"));
    EXPECT_DOUBLE_EQ(engine_.timeScale(), 0.0);
    controller().ShowSettingsPage();
    EXPECT_TRUE(shown("Canvas/Settings"));
    const double before = engine_.gameTime();
    frames(30);
    EXPECT_DOUBLE_EQ(engine_.gameTime(), before);
    controller().ResumeClick();
    EXPECT_FALSE(shown("Canvas/Pause"));
    EXPECT_FALSE(shown("Canvas/Settings"));
    EXPECT_DOUBLE_EQ(engine_.timeScale(), 1.0);
    EXPECT_EQ(clicks(), 3);
}

TEST_F(LevelMenus, EveryWayOutLeavesAtNormalSpeedThroughTheLoadingSceneForTheMenu) {
    using Leave = void (GameController::*)();
    const std::vector<std::pair<const char*, Leave>> ways = {
        {"home", &GameController::HomeClick},
        {"retry", &GameController::RetryClick},
        {"next", &GameController::NextClick},
    };
    for (const auto& [name, leave] : ways) {
        startLevel(2, 1);
        frames(1);
        // Only this pass's clicks may count: one for the pause page and one for the way out, hence
        // 2 below.
        lines_.clear();
        controller().ShowPausePage();
        (controller().*leave)();
        EXPECT_DOUBLE_EQ(engine_.timeScale(), 1.0) << name;
        EXPECT_EQ(game::MenuLoading::LoadNextScene, "menu") << name;
        EXPECT_EQ(clicks(), 2) << name;
        // Read before the next frame brings in the loading scene, so it is the number the click
        // itself left.
        const int chosen = game::lvlSelection::lvnum;
        frames(1);
        EXPECT_EQ(engine_.activeScene()->name(), "loading") << name;
        EXPECT_EQ(chosen, std::string(name) == "next" ? 3 : 2) << name;
    }
}

TEST_F(LevelMenus, RemoveKinematicFreesTheCar) {
    auto& body = *find("Cars/Car1").getComponent<physics::Rigidbody>();
    // Set first, so that the false below can only come from the call.
    body.setKinematic(true);
    controller().RemoveKinematic();
    EXPECT_FALSE(body.isKinematic());
}

}  // namespace
