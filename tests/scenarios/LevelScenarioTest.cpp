// The game's own level scene, cars and levels through the headless runner: every level can be
// driven to its finish by the autopilot, a car set in place arrives silently, and a level or car
// that the scene does not hold goes back to the menu through the loading scene.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ScenarioRun.h"

namespace {

using json = nlohmann::json;
using scenario::runLevel;

constexpr int kLevels = 180;

class EveryLevel : public ::testing::TestWithParam<int> {};

TEST_P(EveryLevel, IsDrivenToItsFinishByTheAutopilot) {
    const int level = GetParam();
    // The level is the highest one unlocked, so finishing it unlocks the next.
    const scenario::ScenarioRun run = runLevel(
        level, 1,
        json::array({
            {{"store", {{"qemlevels", level}}}},
            {{"autodrive", true}},
            {{"until_value", {{"GameController.isLevelComplete", true}}}, {"timeout", 120}},
            {{"seconds", 2.5}},
        }));
    ASSERT_EQ(run.code, 0) << run.error;
    const json& values = run.finalState().at("values");
    EXPECT_EQ(values.at("GameController.currentLevelNumber"), level);
    EXPECT_EQ(values.at("GameController.levelCompletePage"), true);
    EXPECT_EQ(values.at("GameController.isLevelFail"), false);
    EXPECT_EQ(run.finalState().at("store").at("qemlevels"), level + 1);
}

// The hand-made levels, the first level of each later world and the last; the autopilot's own
// proof (label "levels") drives every level.
INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 19, 37, 55, 73,
                                           91, 109, 127, 145, 163, kLevels));

TEST(LevelScene, TheBestCarDrivesALevelToo) {
    const scenario::ScenarioRun run = runLevel(
        4, 10,
        json::array({
            {{"autodrive", true}},
            {{"until_value", {{"GameController.isLevelComplete", true}}}, {"timeout", 120}},
        }));
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(run.finalState().at("values").at("GameController.currentCarNumber"), 10);
}

TEST(LevelScene, ThePauseButtonStopsTheGameAndItsResumeStartsItAgain) {
    const scenario::ScenarioRun run = runLevel(2, 1,
                                               json::array({{{"seconds", 7}},
                                                            {{"press", "Canvas/PauseButton"}},
                                                            {{"frames", 1}},
                                                            {{"snapshot", true}},
                                                            {{"press", "Canvas/PausePage/Resume"}},
                                                            {{"frames", 1}}}));
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_THAT(run.transcript, ::testing::HasSubstr(R"("time_scale": 0.0)"));
    EXPECT_THAT(run.transcript, ::testing::HasSubstr(R"("GameController.pausePage": true)"));
    EXPECT_EQ(run.finalState().at("time_scale"), 1.0);
    EXPECT_EQ(run.finalState().at("values").at("GameController.pausePage"), false);
}

TEST(LevelScene, ACarSetInPlaceArrivesWithoutACrashOrLandingSound) {
    const auto crashSounds = [](const scenario::ScenarioRun& run) {
        std::vector<json> heard;
        for (const json& line : run.lines)
            if (line.contains("sound") && line.at("sound").get<std::string>().starts_with("crash"))
                heard.push_back(line);
        return heard;
    };
    // The chosen car dropped onto the start point as the intro begins.
    const scenario::ScenarioRun level = runLevel(2, 1, json::array({{{"seconds", 3}}}));
    ASSERT_EQ(level.code, 0) << level.error;
    EXPECT_THAT(crashSounds(level), ::testing::IsEmpty());
    // Each car shown in the garage drops onto its floor.
    const json next = {{"press", "lvlSelection.NextCar"}};
    const json settle = {{"seconds", 1}};
    const scenario::ScenarioRun garage = scenario::runScript(
        json{{"steps", json::array({{{"until_value", {{"lvlSelection.upgradepage", true}}}},
                                    settle,
                                    next,
                                    settle,
                                    next,
                                    settle})}},
        scenario::contentOptions());
    ASSERT_EQ(garage.code, 0) << garage.error;
    EXPECT_EQ(garage.finalState().at("values").at("lvlSelection.CurrentVehicle"), 2);
    EXPECT_THAT(crashSounds(garage), ::testing::IsEmpty());
}

TEST(LevelScene, ALevelOrCarItDoesNotHoldGoesBackToTheMenuThroughTheLoadingScene) {
    for (const auto& [level, car] : {std::pair{kLevels + 1, 1}, std::pair{1, 11}}) {
        const scenario::ScenarioRun run =
            runLevel(level, car, json::array({{{"until_scene", "menu"}, {"timeout", 10}}}));
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_THAT(run.transcript,
                    ::testing::HasSubstr("\"log\": \"no level " + std::to_string(level) +
                                         " with car " + std::to_string(car) + " in this scene\""));
        EXPECT_THAT(run.scenes(), ::testing::ElementsAre("Ingame_samba-1", "loading", "menu"));
        EXPECT_EQ(run.framesOf("scene", "loading"), std::vector<int>{1});
    }
}

TEST(LevelScene, EachWorldsLevelsLoopThatWorldsThemeOnTheMusicSource) {
    // The transcript names the field holding the clip: world 1's theme is the sound manager's
    // play-area clip, the others' are the scene's list of world themes.
    for (int world = 0; world < 10; ++world) {
        const int level = world * 18 + 1 + world;
        const scenario::ScenarioRun run = runLevel(level, 1, json::array({{{"frames", 1}}}));
        ASSERT_EQ(run.code, 0) << run.error;
        std::vector<std::string> music;
        for (const json& line : run.lines)
            if (line.contains("sound") && line.at("source") == "playAreaScr")
                music.push_back(line.at("sound"));
        const std::string theme =
            world == 0 ? "playAreaClip" : "themes[" + std::to_string(world) + "]";
        EXPECT_THAT(music, ::testing::ElementsAre(theme)) << "level " << level;
    }
}

}  // namespace
