// The level set-up on the level scene's first frame, the intro tour frame by frame, the level
// timer, level 1's help overlay, the intro camera's look-at, and the music of the level's world.
#include <cmath>
#include <string_view>

#include <gmock/gmock.h>

#include "audio/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "game/audio/SoundManager.h"
#include "game/audio/WorldMusic.h"
#include "game/menu/MenuLoading.h"
#include "game/play/LevelHandler.h"
#include "game/play/LookAtObj.h"
#include "game/vehicle/CarHandler.h"
#include "game/vehicle/MobileEditorControlsHandler.h"
#include "play/LevelFixture.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "vehicle/VehicleCamera.h"
#include "vehicle/VehicleController.h"
#include "vehicle/Vehicles.h"

namespace {

using game::GameController;

// Tests choose a level and car with startLevel, which runs no set-up yet: that happens in the
// first frame after it. Time then advances only through frames(n), so each expectation can be tied
// to an exact frame number counted from the start of the level.
class LevelStart : public level_test::LevelFixture {
protected:
    std::string text(const std::string& path) {
        return find(path).getComponent<ui::Text>()->text();
    }
};

// Frame k ends at game time k/60. The set-up and the first shot run in frame 1; each shot
// lasts 1.6 s (96 frames), its overlay showing from 0.1 s in; the intro ends 0.5 s after the
// fourth shot.
constexpr int kFirstOverlay = 7;
constexpr int kShotFrames = 96;
// 1 + 4 * 96 + 30 = 415: the four shots take 6.4 s, the pause after them 0.5 s, and the leading 1
// is the set-up frame.
constexpr int kIntroEndFrame = 1 + 4 * kShotFrames + 30;

// Samples the overlays and the started flag after every single frame and keeps the first frame of
// each change, then compares those with the schedule. The overlays should show at frames 7, 103,
// 199 and 295 and the game start at 415.
TEST_F(LevelStart, TheIntroShowsFourShotsWithTheirSoundsAndEndsAfterExactlySixPointNineSeconds) {
    startLevel(2, 1);
    const auto& clips = engine_.findComponent<game::SoundManager>()->startsnd;
    // -1 means not seen yet; it stays in the result if a change never comes, which fails the
    // comparison.
    std::vector<int> overlayShownAt(4, -1), overlayHiddenAt(4, -1);
    int startedAt = -1;
    // Five frames beyond the expected end, so a slightly late start is recorded with its real
    // frame number.
    for (int frame = 1; frame <= kIntroEndFrame + 5; ++frame) {
        frames(1);
        for (int i = 0; i < 4; ++i) {
            const bool on = shown("Canvas/IntroNums/N" + std::to_string(i));
            if (on && overlayShownAt[static_cast<std::size_t>(i)] < 0)
                overlayShownAt[static_cast<std::size_t>(i)] = frame;
            // An overlay is also hidden before its shot, so hiding counts only once it has been
            // seen.
            if (!on && overlayShownAt[static_cast<std::size_t>(i)] >= 0 &&
                overlayHiddenAt[static_cast<std::size_t>(i)] < 0)
                overlayHiddenAt[static_cast<std::size_t>(i)] = frame;
        }
        if (GameController::IsGameStarted && startedAt < 0) startedAt = frame;
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(overlayShownAt[static_cast<std::size_t>(i)], kFirstOverlay + i * kShotFrames);
        // 90 frames on is the end of the overlay's own shot: the first one goes at frame 97, which
        // is 1 + 96, just as the second shot begins.
        EXPECT_EQ(overlayHiddenAt[static_cast<std::size_t>(i)],
                  kFirstOverlay + 90 + i * kShotFrames);
    }
    EXPECT_EQ(startedAt, kIntroEndFrame);
    EXPECT_NEAR(static_cast<double>(startedAt) / 60.0, 1.0 / 60.0 + 6.9, 1e-9);

    // Fatal on a mismatch, because the loop below indexes four entries.
    ASSERT_EQ(sounds_.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(sounds_[i].clip, clips[i]);
        EXPECT_EQ(sounds_[i].source->object().name(), "Second");
        // The sounds start with their shots, not with the overlays: frames 1, 97, 193 and 289.
        EXPECT_NEAR(sounds_[i].gameTime, (1.0 + 96.0 * static_cast<double>(i)) / 60.0, 1e-9);
    }
}

TEST_F(LevelStart, TheFirstFrameActivatesTheChosenCarAndPutsItOnACopyOfTheChosenLevel) {
    startLevel(2, 3);
    frames(1);
    EXPECT_FALSE(shown("Cars/Car1"));
    EXPECT_FALSE(shown("Cars/Car2"));
    ASSERT_TRUE(shown("Cars/Car3"));
    GameController& c = controller();
    EXPECT_EQ(c.currentCar.get(), &find("Cars/Car3"));
    EXPECT_EQ(game::CarHandler::Instance(), find("Cars/Car3").getComponent<game::CarHandler>());
    EXPECT_EQ(c.currentLevelNumber, 2);
    EXPECT_EQ(c.currentCarNumber, 3);
    EXPECT_EQ(text("Canvas/Caption/Text"), "关卡2");

    // The template stays an inactive placeholder; the copy beside it is the level in play, and
    // the other templates were never built.
    engine::SceneObject& level = *c.allLevels[1];
    // Level numbers count from 1 and the list from 0, so level 2 is entry 1.
    EXPECT_FALSE(level.activeSelf());
    EXPECT_EQ(level.childCount(), 0u);
    engine::SceneObject& start = *game::LevelHandler::Instance()->startPoint;
    EXPECT_TRUE(start.activeInHierarchy());
    EXPECT_EQ(start.parent()->name(), "LevelB");
    EXPECT_EQ(start.parent()->parent(), level.parent());
    for (const auto& other : {c.allLevels[0], c.allLevels[2]}) EXPECT_EQ(other->childCount(), 0u);
    // The deferred car chosen is built in its placeholder's stead, under its name; the deferred
    // car not chosen stays a placeholder.
    EXPECT_EQ(find("Cars/Car3").deferredPrefab(), nullptr);
    // The list must point to the newly built car; an entry still holding the replaced placeholder
    // would leave later users of allCars with the wrong object.
    EXPECT_EQ(c.allCars[2].get(), &find("Cars/Car3"));
    EXPECT_NE(find("Cars/Car4").deferredPrefab(), nullptr);
    EXPECT_EQ(find("Cars/Car4").childCount(), 0u);
    const engine::Transform& car = find("Cars/Car3").transform();
    EXPECT_NEAR(glm::distance(car.position(), engine::Vec3(-3, 0.6f, 20)), 0.0f, 1e-4f);
    EXPECT_EQ(c.vehicleCamera->target(),
              find("Cars/Car3").getComponent<vehicle::VehicleController>());

    // activeSelf reads the object's own flag, so this holds whether or not the Complete page above
    // it is showing.
    EXPECT_TRUE(find("Canvas/Complete/Stars").activeSelf());
    EXPECT_FALSE(shown("Canvas/Coins"));
    // These stay hidden during the intro and appear at its end.
    for (const char* chrome : {"Canvas/Caption", "Canvas/PauseButton", "Canvas/SettingsButton"})
        EXPECT_FALSE(shown(chrome)) << chrome;
}

// Checks the heading right after set-up, then gives the physics two seconds to let the car come to
// rest. Only x and z are compared, since the height may change as it settles.
TEST_F(LevelStart, TheCarStartsFacingTheStartPointsWayAndSettlesThere) {
    startLevel(1, 1);
    frames(1);
    const engine::Transform& car = find("Cars/Car1").transform();
    EXPECT_NEAR(car.eulerAngles().y, 90.0f, 1e-3f);
    frames(120);
    EXPECT_NEAR(car.position().x, 2.0f, 0.1f);
    EXPECT_NEAR(car.position().z, 5.0f, 0.1f);
}

TEST_F(LevelStart, TheIntroEndSwitchesToTheOnScreenControlsAndShowsTheChrome) {
    startLevel(2, 1);
    // Stops one frame short of the end, so the next single frame must make the whole switch.
    frames(kIntroEndFrame - 1);
    EXPECT_FALSE(GameController::IsGameStarted);
    EXPECT_NE(vehicles().settings().controllerType, vehicle::ControllerType::Mobile);
    frames(1);
    EXPECT_TRUE(GameController::IsGameStarted);
    EXPECT_EQ(vehicles().settings().controllerType, vehicle::ControllerType::Mobile);
    EXPECT_TRUE(shown("Canvas/Caption"));
    EXPECT_TRUE(shown("Canvas/PauseButton"));
    EXPECT_TRUE(shown("Canvas/SettingsButton"));
    EXPECT_FALSE(shown("Canvas/Help"));
}

// On level 1 the end of the intro does not start the game. The help overlay appears 30 frames
// later, at frame 445, and the start waits for HideHelp however long that takes.
TEST_F(LevelStart, LevelOneWaitsForTheHelpOverlayToBeDismissed) {
    startLevel(1, 1);
    frames(kIntroEndFrame + 29);
    EXPECT_FALSE(GameController::IsGameStarted);
    EXPECT_FALSE(shown("Canvas/Help"));
    frames(1);
    EXPECT_TRUE(shown("Canvas/Help"));
    frames(120);
    EXPECT_FALSE(GameController::IsGameStarted);
    // Two seconds have passed under the overlay, yet the timer has not begun to count.
    EXPECT_EQ(text("Canvas/Timer"), "0:00");
    controller().HideHelp();
    EXPECT_FALSE(shown("Canvas/Help"));
    // The start happens inside HideHelp itself, with no frame needed in between.
    EXPECT_TRUE(GameController::IsGameStarted);
    frames(60 * 7);
    EXPECT_EQ(text("Canvas/Timer"), "0:07");
}

TEST_F(LevelStart, TheTimerCountsRealTimeWhilePaused) {
    startLevel(2, 1);
    frames(kIntroEndFrame);
    // Stopped only after the intro has ended, so the timer is already running. 60 * 65 frames are
    // then 65 real seconds while game time stands still.
    engine_.setTimeScale(0.0);
    frames(60 * 65);
    EXPECT_EQ(text("Canvas/Timer"), "1:05");
}

// Rounding comes before the split into minutes and seconds: 59.9996 s becomes 60000 ms and shows
// 1:00, while 59.9994 s becomes 59999 ms and shows 0:59. Whole hours are dropped, so 3725 s, which
// is 1 h 2 min 5 s, shows 2:05.
TEST(LevelTimer, ShowsMinutesAndTwoDigitSecondsAfterRoundingToWholeMilliseconds) {
    const std::vector<std::pair<double, std::string>> cases = {
        {0.0, "0:00"},     {7.0, "0:07"},        {765.0, "12:45"}, {59.9994, "0:59"},
        {59.9996, "1:00"}, {3599.9994, "59:59"}, {3600.0, "0:00"}, {3725.0, "2:05"},
    };
    for (const auto& [seconds, caption] : cases)
        EXPECT_EQ(GameController::timerCaption(seconds), caption) << seconds;
}

TEST_F(LevelStart, ALevelThatCannotBeSetUpIsLoggedAndLeavesThroughTheLoadingScene) {
    struct Case {
        int level;
        int car;
        const char* line;  // the start of the logged line
        // Text the same line must also contain. It also picks the extra check below: anything but
        // "in this scene" is the path of a file that exists but cannot be built.
        const char* names;
    };
    const std::vector<Case> cases = {
        {4, 1, "no level 4 with car 1", "in this scene"},
        {0, 1, "no level 0 with car 1", "in this scene"},
        {1, 5, "no level 1 with car 5", "in this scene"},
        {1, 0, "no level 1 with car 0", "in this scene"},
        {-2, 2, "no level -2 with car 2", "in this scene"},
        // The template is there, but its file is bad content.
        {3, 1, "level 3 cannot be built: ", "levels/malformed.json"},
        // The car is held deferred, and its file is bad content.
        {1, 4, "car 4 cannot be built: ", "levels/malformed.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        startLevel(c.level, c.car);
        // Set away from 1 so the check below proves that the failed set-up restores normal speed.
        // All of this comes before the frame, because the set-up runs in it.
        engine_.setTimeScale(0.0);
        game::MenuLoading::LoadNextScene.clear();
        lines_.clear();
        frames(1);
        EXPECT_THAT(lines_, ::testing::Contains(::testing::AllOf(::testing::StartsWith(c.line),
                                                                 ::testing::HasSubstr(c.names))));
        // What cannot be built is there: the line says so, and only it.
        if (std::string_view(c.names) != "in this scene") {
            EXPECT_THAT(lines_,
                        ::testing::Not(::testing::Contains(::testing::HasSubstr("in this scene"))));
        }
        EXPECT_EQ(game::MenuLoading::LoadNextScene, "menu");
        EXPECT_DOUBLE_EQ(engine_.timeScale(), 1.0);
        ASSERT_NE(engine_.activeScene(), nullptr);
        EXPECT_EQ(engine_.activeScene()->name(), "loading");
    }
}

TEST_F(LevelStart, TheIntroCameraLooksAtTheCarAndBacksAwayEveryFrame) {
    startLevel(2, 1);
    // Frame 7 is 0.1 s into the first shot, when the intro camera is already active.
    frames(kFirstOverlay);
    engine::SceneObject& camera = find("IntroCamera");
    ASSERT_TRUE(camera.activeInHierarchy());
    const engine::Vec3 car = find("Cars/Car1").transform().position();
    const float atShot = glm::distance(camera.transform().position(), car);
    frames(10);
    // Ten frames add 0.1 to the distance, which is 0.01 a frame.
    EXPECT_NEAR(glm::distance(camera.transform().position(), car), atShot + 0.1f, 2e-3f);
    const engine::Vec3 toCar = glm::normalize(car - camera.transform().position());
    // A dot product above 0.9999 keeps the view within about 0.8 degrees of the car.
    EXPECT_GT(glm::dot(camera.transform().forward(), toCar), 0.9999f);
    // Another 415 frames after the 17 already run, so well past the end of the intro.
    frames(kIntroEndFrame);
    EXPECT_FALSE(camera.activeInHierarchy());
}

TEST_F(LevelStart, AStarOfTheCompletePageIsFilledByItsIndex) {
    startLevel(2, 1);
    frames(1);
    GameController& c = controller();
    // With a null sprite the last check could pass on a star that was never filled.
    ASSERT_NE(c.starSprite, nullptr);
    for (int index : {-1, 2}) c.AddStarAnim(index);  // no such star: nothing changes
    c.AddStarAnim(1);
    // Only the star asked for is filled, not the ones before it.
    EXPECT_EQ(c.stars[0]->sprite(), nullptr);
    EXPECT_EQ(c.stars[1]->sprite(), c.starSprite);
}

TEST_F(LevelStart, LookAtObjWithoutATargetStaysPut) {
    engine::SceneObject& camera = object("Camera");
    camera.transform().setPosition({1, 2, 3});
    // The target is left unset on purpose; without one the component must neither move the camera
    // nor fail.
    camera.addComponent<game::LookAtObj>();
    frames(5);
    EXPECT_EQ(camera.transform().position(), engine::Vec3(1, 2, 3));
}

// With 18 levels to a world the theme is (level - 1) / 18, held within the themes there are: 18
// gives 0, 19 gives 1, and 180 would give 9 but stays at the last, 2. Level 0 falls to the first.
TEST_F(LevelStart, TheMusicSourceGetsTheThemeOfTheChosenLevelsWorldBeforeItPlays) {
    // The test scene's three worlds; 18 levels each.
    const struct {
        int level;
        std::size_t theme;
    } cases[] = {{0, 0}, {1, 0}, {18, 0}, {19, 1}, {36, 1}, {37, 2}, {180, 2}};
    for (const auto& c : cases) {
        // No frame is run after this, so the clip must already be in place when the scene has
        // started.
        startLevel(c.level, 1);
        const auto* music = engine_.findComponent<game::WorldMusic>();
        const auto* sounds = engine_.findComponent<game::SoundManager>();
        ASSERT_TRUE(music && sounds) << c.level;
        EXPECT_EQ(sounds->playAreaScr->clip(), music->themes.at(c.theme)) << c.level;
    }
}

}  // namespace
