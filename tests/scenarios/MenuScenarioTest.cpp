// The menu with the game's own scenes through the headless runner: a first start, the garage
// and its locks, a level reached through the loading scene and back to the garage, the sound
// switch across restarts, the garage camera under a finger, and the grid worked by the keys.
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ScenarioRun.h"
#include "TemporaryDirectory.h"

namespace {

using json = nlohmann::json;

using MenuRun = scenario::ScenarioRun;

// Runs the steps from the menu scene. A test that restarts the game passes the same data directory
// to both runs, which is how the second one finds what the first stored.
MenuRun runMenu(const json& steps, const std::filesystem::path& dataDir = {}) {
    app::RunnerOptions options = scenario::contentOptions();
    options.dataDir = dataDir;
    return scenario::runScript(json{{"scene", "menu"}, {"steps", steps}}, options);
}

// Each snapshot adds one state, and the end of the run adds a last one. The index given to value()
// and stored() counts these in order, so in a run without snapshots index 0 is the final state.
const json kSnapshot = {{"snapshot", true}};
// Holds the operation alone; a press with an argument, such as OpenLvl, is written out in the
// steps.
json press(const std::string& operation) {
    return {{"press", operation}};
}

TEST(MenuScenario, AFirstStartWritesTheDefaultsAndOpensTheGarageAfterTheBar) {
    // Nothing is stored beforehand, so both keys read below were written by the menu itself. The
    // first snapshot falls while the bar is showing, the second after it has gone.
    const MenuRun r =
        runMenu(json::array({{{"frames", 1}}, kSnapshot, {{"seconds", 1}}, kSnapshot}));
    ASSERT_EQ(r.code, 0) << r.error;
    EXPECT_EQ(r.stored(0, "qemlevels"), 1);
    EXPECT_EQ(r.stored(0, "qemsounds"), 1);
    EXPECT_EQ(r.value(0, "lvlSelection.loadingpg"), true);
    EXPECT_EQ(r.value(1, "lvlSelection.loadingpg"), false);
    EXPECT_EQ(r.value(1, "lvlSelection.upgradepage"), true);
    EXPECT_EQ(r.value(1, "lvlSelection.garageObj"), true);
    EXPECT_EQ(r.value(1, "lvlSelection.IsInUpgrade"), true);
    EXPECT_EQ(r.value(1, "audio.listenerVolume"), 1.0);
    EXPECT_EQ(r.value(1, "engine.frameRateTarget"), 300);
}

TEST(MenuScenario, StoredLevelsWithoutTheSoundKeyWriteNothingAndStartSilent) {
    const MenuRun r = runMenu(json::array({{{"store", {{"qemlevels", 3}}}}, {{"frames", 2}}}));
    ASSERT_EQ(r.code, 0) << r.error;
    // A default json is null, which is what stored() gives for a key that was never written. This
    // is different from a stored 0, although both start silent.
    EXPECT_EQ(r.stored(0, "qemsounds"), json());
    EXPECT_EQ(r.value(0, "audio.listenerVolume"), 0.0);
    EXPECT_EQ(r.value(0, "lvlSelection.sndObj"), true);
}

TEST(MenuScenario, ALockedCarIsRefusedAndAFreeLevelIsReachedThroughTheLoadingScene) {
    // State 0 is the refusal with the second car, state 1 the loading scene after 1.9 s, state 2
    // the level. PrevCar goes back to the first car, without which OpenLvlPage would be refused
    // again.
    const MenuRun r = runMenu(json::array({{{"seconds", 1}},
                                           press("lvlSelection.NextCar"),
                                           press("lvlSelection.OpenLvlPage"),
                                           {{"frames", 1}},
                                           kSnapshot,
                                           press("lvlSelection.PrevCar"),
                                           press("lvlSelection.OpenLvlPage"),
                                           {{"frames", 1}},
                                           {{"press", "lvlSelection.OpenLvl"}, {"arg", "1"}},
                                           {{"until_scene", "loading"}},
                                           {{"seconds", 1.9}},
                                           kSnapshot,
                                           {{"until_scene", "Ingame_samba-1"}, {"timeout", 3}},
                                           {{"frames", 1}},
                                           kSnapshot}));
    ASSERT_EQ(r.code, 0) << r.error;
    // The text is compared exactly, including its two spaces. The level page staying closed is the
    // other half of the refusal.
    EXPECT_EQ(r.value(0, "lvlSelection.unlockInfotxt"), "关卡2  解锁");
    EXPECT_EQ(r.value(0, "lvlSelection.lvlselctionpag"), false);
    EXPECT_EQ(r.value(1, "LoadingPage.txt_Loading1"), "加载..");
    EXPECT_EQ(r.value(2, "GameController.currentLevelNumber"), 1);
    EXPECT_EQ(r.value(2, "GameController.currentCarNumber"), 1);
    EXPECT_THAT(r.scenes(), ::testing::ElementsAre("menu", "loading", "Ingame_samba-1"));
}

TEST(MenuScenario, NextFromACompletedLevelComesBackToTheGarage) {
    // Level 1 is the highest unlocked, so finishing it opens level 2, the number expected in lvnum
    // below.
    const json steps = json::array(
        {{{"store", {{"qemlevels", 1}}}},
         {{"autodrive", true}},
         {{"until_value", {{"GameController.levelCompletePage", true}}}, {"timeout", 120}},
         press("GameController.NextClick"),
         {{"until_scene", "loading"}},
         kSnapshot,
         {{"until_scene", "menu"}, {"timeout", 5}},
         {{"seconds", 1}},  // this run began in the level: the menu's first visit shows its bar
         kSnapshot});
    const MenuRun r = scenario::runLevel(1, 1, steps);
    ASSERT_EQ(r.code, 0) << r.error;
    // The scene name sits beside the values in a state, so the whole state is taken out of each
    // line.
    std::vector<json> states;
    for (const json& line : r.states) states.push_back(line.at("state"));
    // The two snapshots are read by index, so they must exist; the end of the run may add more.
    ASSERT_GE(states.size(), 2u);
    // Read while still in the loading scene: the next level's number is set before the menu is
    // back.
    EXPECT_EQ(states[0].at("values").at("lvlSelection.lvnum"), 2);
    EXPECT_EQ(states[0].at("scene"), "loading");
    EXPECT_EQ(states[1].at("scene"), "menu");
    EXPECT_EQ(states[1].at("values").at("lvlSelection.garageObj"), true);
    EXPECT_EQ(states[1].at("values").at("lvlSelection.IsInUpgrade"), true);
}

TEST(MenuScenario, TheSoundSwitchIsKeptAcrossARestart) {
    // This directory is all that links the two runs, so it has to outlive both.
    const app::TemporaryDirectory data("stuntcar-sound-");
    const MenuRun first =
        runMenu(json::array({{{"seconds", 1}}, press("lvlSelection.SoundOnOff"), {{"frames", 1}}}),
                data.path());
    ASSERT_EQ(first.code, 0) << first.error;
    EXPECT_EQ(first.value(0, "audio.listenerVolume"), 0.0);
    const MenuRun again = runMenu(json::array({{{"frames", 2}}}), data.path());
    ASSERT_EQ(again.code, 0) << again.error;
    // A stored 0 shows that the switch was saved. Silence alone would not, since a missing key
    // starts silent too.
    EXPECT_EQ(again.stored(0, "qemsounds"), 0);
    EXPECT_EQ(again.value(0, "audio.listenerVolume"), 0.0);
    EXPECT_EQ(again.value(0, "lvlSelection.sndObj"), true);
}

/// A finger dragged 100 pixels to the right across the middle of the screen.
json drag() {
    json steps = json::array(
        {{{"touch", json::array({{{"id", 1}, {"x", 640}, {"y", 360}, {"phase", "began"}}})}}});
    // Five moves of 20 pixels, from 660 to 740, after the start at 640.
    for (int x = 660; x <= 740; x += 20)
        steps.push_back(
            {{"touch", json::array({{{"id", 1}, {"x", x}, {"y", 360}, {"phase", "moved"}}})}});
    // Each touch gets a frame of its own. Reported without frames between them, the moves would
    // reach the game together and not as a drag.
    for (json& step : steps) step = json::array({step, {{"frames", 1}}});
    // The loop above turned the steps into pairs of touch and frame, but a script is one flat
    // list, so the 6 pairs are unpacked into 12 steps.
    json flat = json::array();
    for (const json& pair : steps)
        for (const json& step : pair) flat.push_back(step);
    // The finger lifts where the last move left it, so the lift adds no movement.
    flat.push_back(
        {{"touch", json::array({{{"id", 1}, {"x", 740}, {"y", 360}, {"phase", "ended"}}})}});
    // The lift is delivered in the first of these frames; the others pass before a caller takes
    // its snapshot.
    flat.push_back({{"frames", 30}});
    return flat;
}

TEST(MenuScenario, EveryWorldsLevelsStartFromTheGrid) {
    // With every level unlocked, a level of the first world, of a middle one and the last.
    for (const int level : {13, 100, 180}) {
        // The sound key is stored along with the levels, because stored levels without it start
        // the game silent. Waiting for IsGameStarted lets the intro pass, so the fail flag is read
        // once play has begun.
        const MenuRun r = runMenu(json::array(
            {{{"store", {{"qemlevels", 180}, {"qemsounds", 1}}}},
             {{"seconds", 1}},
             press("lvlSelection.OpenLvlPage"),
             {{"frames", 1}},
             {{"press", "lvlSelection.OpenLvl"}, {"arg", std::to_string(level)}},
             {{"until_scene", "Ingame_samba-1"}, {"timeout", 5}},
             {{"until_value", {{"GameController.IsGameStarted", true}}}, {"timeout", 20}},
             kSnapshot}));
        ASSERT_EQ(r.code, 0) << r.error;
        EXPECT_EQ(r.value(0, "GameController.currentLevelNumber"), level);
        EXPECT_EQ(r.value(0, "GameController.isLevelFail"), false);
    }
}

/// A key pressed for a frame, then released: a frame each, since keys that change in the same
/// frame arrive together.
json tapKey(const std::string& name) {
    // The frame after the release matters when a key is tapped twice, as with two lefts: without
    // it the release and the next press would fall in the same frame.
    return json::array(
        {{{"key", {{name, true}}}}, {{"frames", 1}}, {{"key", {{name, false}}}}, {{"frames", 1}}});
}
json keys(std::initializer_list<const char*> names) {
    json steps = json::array();
    for (const char* name : names)
        for (const json& step : tapKey(name)) steps.push_back(step);
    return steps;
}

TEST(MenuScenario, TheKeysPickALevelInTheGridALockedOneStaysShut) {
    // Levels 1 to 6 free. Enter opens the grid from the garage; the first arrow shows the focus
    // on the newest free level, 6; right goes to 7, locked: Enter stays on the grid. Two lefts
    // and Enter start level 5.
    json steps = json::array({{{"store", {{"qemlevels", 6}, {"qemsounds", 1}}}}, {{"seconds", 1}}});
    // The parts form one script, so the focus carries over: it is on 7 at the snapshot, then moves
    // to 6 and 5. The three frames before the snapshot give a wrongly accepted Enter time to show
    // the loading page.
    for (const json& part :
         {keys({"return", "down", "right", "return"}), json::array({{{"frames", 3}}, kSnapshot}),
          keys({"left", "left", "return"})})
        for (const json& step : part) steps.push_back(step);
    steps.push_back({{"until_scene", "Ingame_samba-1"}, {"timeout", 5}});
    steps.push_back({{"frames", 1}});
    steps.push_back(kSnapshot);
    const MenuRun r = runMenu(steps);
    ASSERT_EQ(r.code, 0) << r.error;
    EXPECT_EQ(r.value(0, "lvlSelection.lvlselctionpag"), true);
    EXPECT_EQ(r.value(0, "lvlSelection.loadingpg"), false);
    EXPECT_EQ(r.value(1, "GameController.currentLevelNumber"), 5);
    // A single visit to the loading scene: the Enter on the locked level led nowhere.
    EXPECT_THAT(r.scenes(), ::testing::ElementsAre("menu", "loading", "Ingame_samba-1"));
}

TEST(MenuScenario, ADragTurnsTheGarageCameraAlsoAfterComingBackFromALevel) {
    // The states are, in order: before the first drag, after it, back in the menu from the level,
    // and after the second drag.
    json steps = json::array(
        {{{"store", {{"qemlevels", 1}, {"qemsounds", 1}}}}, {{"seconds", 1}}, kSnapshot});
    for (const json& step : drag()) steps.push_back(step);
    steps.push_back(kSnapshot);
    for (const json& step : json::array({press("lvlSelection.OpenLvlPage"),
                                         {{"frames", 1}},
                                         {{"press", "lvlSelection.OpenLvl"}, {"arg", "1"}},
                                         {{"until_scene", "Ingame_samba-1"}, {"timeout", 5}},
                                         {{"frames", 2}},
                                         {{"call", "GameController.HomeClick"}},
                                         {{"until_scene", "menu"}, {"timeout", 5}},
                                         {{"frames", 2}},
                                         kSnapshot}))
        steps.push_back(step);
    for (const json& step : drag()) steps.push_back(step);
    steps.push_back(kSnapshot);
    const MenuRun r = runMenu(steps);
    ASSERT_EQ(r.code, 0) << r.error;
    // Element 1 of the angles is the turn about the vertical axis. The checks ask only that it
    // changed, not by how much or which way.
    const auto yaw = [&r](std::size_t state) {
        return r.value(state, "CameraMovementHandler.eulerAngle")[1].get<double>();
    };
    EXPECT_NE(yaw(1), yaw(0));
    // Two frames after the return are enough here, because this run has already shown the bar on
    // its first visit to the menu. The garage must be open for the second drag to count.
    EXPECT_EQ(r.value(2, "lvlSelection.IsInUpgrade"), true);
    EXPECT_NE(yaw(3), yaw(2));
}

}  // namespace
