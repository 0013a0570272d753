// How a level ends, with the game's own scenes and levels through the headless runner: the
// complete page and its unlock, the continue offer paid by a watched ad or running out, the
// direct put-back after a save point, skipping a level by an ad, the pause and settings pages,
// and the rate prompt.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ScenarioRun.h"

namespace {

using json = nlohmann::json;

using Transcript = scenario::ScenarioRun;

// Starts one headless run per call with the second argument fixed at 1. In the transcript it
// returns, value(n, ...), frame(n) and states[n] count the snapshot steps from 0 in the order they
// were taken, while has() and framesOf() look at the whole run.
Transcript run(int level, const json& steps) {
    return scenario::runLevel(level, 1, steps);
}

// Builds one step, an object with two members, that waits until the watched value named by key
// equals value. The timeout is in seconds. A value that already matches ends the wait at once, so
// a wait for false proves nothing about an earlier true.
json until(const std::string& key, const json& value, double timeout = 120) {
    return {{"until_value", {{key, value}}}, {"timeout", timeout}};
}
const json kSnapshot = {{"snapshot", true}};

/// Autodrive to the first save point, then off the road: the car falls into the level's fail
/// volume, which offers the continue page. Level 2 has a save point before its first jump.
json fallAfterTheSavePoint() {
    // Drive input holds until the next drive step, so the last step lets go of gas and steering;
    // otherwise a car put back on the road would start off under full lock. No snapshot is taken
    // here, so the caller's first one has index 0.
    return json::array({{{"autodrive", true}},
                        until("GameController.LastSavePointTransform", true, 60),
                        {{"autodrive", false}},
                        {{"drive", {{"gas", 1}, {"brake", 0}, {"steer", 1}}}},
                        until("GameController.preLevelFailPage", true, 20),
                        {{"drive", {{"gas", 0}, {"brake", 0}, {"steer", 0}}}}});
}

// Takes a by value, so the caller's list stays as it was and can be used again. Both arguments
// must be arrays, and the steps of b follow those of a in their own order.
json concat(json a, const json& b) {
    for (const json& step : b) a.push_back(step);
    return a;
}

TEST(Outcomes, TheCompletePageShowsTwoPointTwoSecondsAfterTheFinishAndUnlocksByTheRule) {
    struct Case {
        int stored, unlocked;
    };
    // The level finished is 2 in each case. A stored 1 becomes 2 and not 3, so the count goes up
    // by one from the stored value instead of jumping to the level after the finished one. A
    // stored 5 is already past level 2 and stays 5.
    for (const Case c : {Case{1, 2}, Case{2, 3}, Case{5, 5}}) {
        const Transcript r = run(2, json::array({{{"store", {{"qemlevels", c.stored}}}},
                                                 {{"autodrive", true}},
                                                 until("GameController.isLevelComplete", true),
                                                 kSnapshot,
                                                 until("GameController.levelCompletePage", true, 5),
                                                 kSnapshot}));
        ASSERT_EQ(r.code, 0) << r.error;
        // The finish plays the second complete sound, the page the first: 0.1 + 1.8 + 0.3 s.
        const std::vector<int> sounds = r.framesOf("log", "playing level complete sound");
        // Must hold before the two entries are indexed; it also fails if either sound is played
        // twice.
        ASSERT_EQ(sounds.size(), 2u);
        // The sum of 2.2 s at 60 frames a second is 132 frames, checked without tolerance, so a
        // shift of a single frame in any of the three delays fails here.
        EXPECT_EQ(sounds[1] - sounds[0], 132);
        EXPECT_EQ(r.value(0, "GameController.PreLevelCompletePage"), false);
        EXPECT_EQ(r.value(1, "GameController.PreLevelCompletePage"), false);
        EXPECT_EQ(r.last().at("state").at("store").at("qemlevels"), c.unlocked) << c.stored;
    }
}

TEST(Outcomes, AWatchedAdContinuesFromTheSavePoint) {
    const Transcript r = run(2, concat(fallAfterTheSavePoint(),
                                       json::array({kSnapshot,
                                                    {{"press", "failwatch.CountinueSuccess"}},
                                                    until("GameController.Chnacepopup", false, 1),
                                                    until("CarHandler.Infaill", false, 5),
                                                    {{"frames", 1}},
                                                    kSnapshot})));
    ASSERT_EQ(r.code, 0) << r.error;
    // Taken while the offer is still open. Together with the same check on snapshot 1 it shows
    // that resumegame is down again once the continue is over.
    EXPECT_EQ(r.value(0, "failwatch.resumegame"), false);
    EXPECT_TRUE(r.has("ad", "shown"));
    EXPECT_TRUE(r.has("ad", "reward"));
    EXPECT_EQ(r.value(1, "GameController.preLevelFailPage"), false);
    EXPECT_EQ(r.value(1, "GameController.levelFailPage"), false);
    EXPECT_EQ(r.value(1, "failwatch.resumegame"), false);
    EXPECT_EQ(r.value(1, "GameController.isLevelFail"), false);
}

TEST(Outcomes, AnOfferLeftAloneRunsOutIntoTheFailPage) {
    const Transcript r =
        run(2, concat(fallAfterTheSavePoint(),
                      json::array(
                          {kSnapshot, until("GameController.levelFailPage", true, 8), kSnapshot})));
    ASSERT_EQ(r.code, 0) << r.error;
    // The offer lasts 7 s, so 420 frames, and 418 to 422 pass. The step that releases the pedals
    // lies between the opening of the offer and the first snapshot. The wait allows 8 s, so a page
    // that is slightly late fails on this difference and not on the timeout.
    EXPECT_NEAR(r.frame(1) - r.frame(0), 7 * 60, 2);
    EXPECT_EQ(r.value(1, "GameController.preLevelFailPage"), false);
    EXPECT_EQ(r.value(1, "GameController.isLevelFail"), true);
}

TEST(Outcomes, AContinueThatCannotBePaidShowsTheFailPageAndKeepsAPendingSkip) {
    struct Case {
        const char* name;
        json ads;
        double seconds;  // from the continue to the fail page, at most
    };
    // The last number is the timeout of the wait for the fail page. An ad closed early gets 1.1 s,
    // or 66 frames, to play and end; with no ad ready there is nothing to wait for, so the page
    // must come within 0.1 s, or 6 frames.
    const Case cases[] = {
        {"ad closed early", {{"outcome", "closed"}}, 1.1},
        {"no ad ready", {{"available", false}}, 0.1},
    };
    for (const Case& c : cases) {
        // The skip asked for first is not paid either: it stays pending.
        const json before = json::array({{{"ads", c.ads}},
                                         {{"frames", 1}},
                                         {{"call", "GameController.SkipLevel"}},
                                         {{"seconds", 1.1}}});
        const json after = json::array({{{"press", "failwatch.CountinueSuccess"}},
                                        until("GameController.levelFailPage", true, c.seconds),
                                        kSnapshot});
        // The skip is requested before the fall, so it is already pending when the continue is
        // pressed. Only the last part takes a snapshot, which makes index 0 the moment the fail
        // page is up.
        const Transcript r = run(2, concat(concat(before, fallAfterTheSavePoint()), after));
        ASSERT_EQ(r.code, 0) << c.name << ": " << r.error;
        // Covers the whole run, so neither the skip nor the continue may have earned a reward.
        EXPECT_FALSE(r.has("ad", "reward")) << c.name;
        EXPECT_EQ(r.value(0, "failwatch.resumegame"), false) << c.name;
        EXPECT_EQ(r.value(0, "GameController.preLevelFailPage"), false) << c.name;
        EXPECT_EQ(r.value(0, "GameController.isLevelFail"), true) << c.name;
        EXPECT_EQ(r.value(0, "GameController.skiplvlbool"), true) << c.name;
    }
}

// The gas is set once and never released, so after the put-back the car drives on by itself until
// the fail page opens.
TEST(Outcomes, ASolidObstacleAfterASavePointPutsTheCarBackOnceThenFails) {
    // Straight on through level 7 the car meets its swinging hammer after the save point.
    const Transcript r = run(7, json::array({{{"seconds", 7}},
                                             {{"drive", {{"gas", 1}, {"brake", 0}, {"steer", 0}}}},
                                             until("GameController.Chnacepopup", true, 60),
                                             kSnapshot,
                                             until("GameController.Chnacepopup", false, 5),
                                             kSnapshot,
                                             until("GameController.levelFailPage", true, 60),
                                             kSnapshot}));
    ASSERT_EQ(r.code, 0) << r.error;
    EXPECT_EQ(r.value(0, "CarHandler.Infaill"), true);
    EXPECT_EQ(r.frame(1) - r.frame(0), 60);  // put back one second later
    EXPECT_EQ(r.value(1, "CarHandler.Infaill"), false);
    EXPECT_EQ(r.value(1, "GameController.levelFailPage"), false);
    // The second failure goes straight to the fail page: neither the paid offer nor another
    // put-back is showing by then.
    EXPECT_EQ(r.value(2, "GameController.preLevelFailPage"), false);
    EXPECT_EQ(r.value(2, "GameController.Chnacepopup"), false);
}

TEST(Outcomes, ASkipPaidByAWatchedAdLeavesForTheNextLevelAndWaitsWhenNoAdIsReady) {
    const Transcript watched = run(4, json::array({{{"seconds", 8}},
                                                   {{"store", {{"qemlevels", 4}}}},
                                                   {{"press", "Canvas/PauseButton"}},
                                                   {{"press", "Canvas/PausePage/Skip"}},
                                                   {{"until_scene", "loading"}},
                                                   kSnapshot}));
    ASSERT_EQ(watched.code, 0) << watched.error;
    EXPECT_TRUE(watched.has("ad", "reward"));
    EXPECT_EQ(watched.last().at("state").at("store").at("qemlevels"), 5);
    EXPECT_EQ(watched.value(0, "lvlSelection.lvnum"), 5);
    EXPECT_EQ(watched.value(0, "MenuLoading.LoadNextScene"), "menu");
    // The skip was pressed from the pause page, where time stands still, so leaving the level has
    // to set the time scale back to 1.
    EXPECT_EQ(watched.last().at("state").at("time_scale"), 1.0);

    // Here the skip is called directly, without opening the pause page. Three seconds later the
    // request is still pending and the scene is still the level.
    const Transcript none = run(4, json::array({{{"ads", {{"available", false}}}},
                                                {{"seconds", 8}},
                                                {{"call", "GameController.SkipLevel"}},
                                                {{"seconds", 3}},
                                                kSnapshot}));
    ASSERT_EQ(none.code, 0) << none.error;
    EXPECT_FALSE(none.has("ad", "shown"));
    EXPECT_EQ(none.value(0, "GameController.skiplvlbool"), true);
    EXPECT_EQ(none.last().at("state").at("scene"), "Ingame_samba-1");
}

// Settings opens on top of the pause page, which stays open beneath it, and one press of Resume
// closes both. The waits between the steps are counted in frames, since the time scale is 0 while
// paused.
TEST(Outcomes, PauseOpenSettingsAndResume) {
    const Transcript r = run(2, json::array({{{"seconds", 8}},
                                             {{"press", "Canvas/PauseButton"}},
                                             {{"press", "Canvas/SettingsButton"}},
                                             {{"frames", 1}},
                                             kSnapshot,
                                             {{"press", "Canvas/SettingsPage/Resume"}},
                                             {{"frames", 1}},
                                             kSnapshot}));
    ASSERT_EQ(r.code, 0) << r.error;
    EXPECT_EQ(r.states[0].at("state").at("time_scale"), 0.0);
    EXPECT_EQ(r.value(0, "GameController.pausePage"), true);
    EXPECT_EQ(r.value(0, "GameController.settingspage"), true);
    EXPECT_EQ(r.states[1].at("state").at("time_scale"), 1.0);
    EXPECT_EQ(r.value(1, "GameController.pausePage"), false);
    EXPECT_EQ(r.value(1, "GameController.settingspage"), false);
}

TEST(Outcomes, TheRatePromptOpensAfterTheConfiguredLevelUntilThePlayerHasRated) {
    // The ad service's prefab asks after level 3.
    const json finish = json::array({{{"autodrive", true}},
                                     until("GameController.levelCompletePage", true),
                                     {{"seconds", 0.6}},
                                     kSnapshot});
    // The star and thank-you presses come after the snapshot in finish, so value(0, ...) still
    // shows the open prompt, while last() shows what the answer left in the store. IsRated is kept
    // as the text "true", not as a boolean.
    const Transcript asked =
        run(3, concat(finish, json::array({{{"press", "RatePopHandler.StarClick"}, {"arg", 2}},
                                           {{"press", "RatePopHandler.ThankYouClick"}},
                                           {{"frames", 1}}})));
    ASSERT_EQ(asked.code, 0) << asked.error;
    EXPECT_EQ(asked.value(0, "AdManager.Ratepopup"), true);
    EXPECT_EQ(asked.value(0, "RatePopHandler.instance"), true);
    EXPECT_EQ(asked.last().at("state").at("store").at("IsRated"), "true");

    // The store step goes in front of finish, so the rating is already there when level 3 is
    // completed.
    const Transcript rated =
        run(3, concat(json::array({{{"store", {{"IsRated", "true"}}}}}), finish));
    ASSERT_EQ(rated.code, 0) << rated.error;
    EXPECT_EQ(rated.value(0, "AdManager.Ratepopup"), false);

    // Same steps with nothing stored about a rating, so only the level number can keep the prompt
    // closed.
    const Transcript other = run(2, finish);
    ASSERT_EQ(other.code, 0) << other.error;
    EXPECT_EQ(other.value(0, "AdManager.Ratepopup"), false);
}

}  // namespace
