// What the player sees, drawn by the window build's renderer from the game's own content and
// compared with reference pictures: the garage, the level grid with its locks, a level in its
// intro, paused as its last fade ends and while driving, the finish celebration, the complete and
// fail pages, the continue offer and the settings page over it, the promotion page, the rate
// prompt, the page of a rewarded ad, and the keyboard's focus on the garage, the grid and the
// pause page.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ScenarioRun.h"
#include "TemporaryDirectory.h"
#include "WindowView.h"
#include "ads/AdNetwork.h"
#include "ads/AdPage.h"
#include "engine/Engine.h"
#include "engine/StateValues.h"
#include "game/services/AdManager.h"
#include "render/Screenshot.h"
#include "support/ImageCompare.h"
#include "support/LoopbackServer.h"
#include "ui/Picture.h"

namespace {

using json = nlohmann::json;

json until(const std::string& key, const json& value, double timeout = 120) {
    return {{"until_value", {{key, value}}}, {"timeout", timeout}};
}

struct Screen {
    const char* name;
    int level;  // 0: from the start-up scene
    json steps;
};

class Screens : public ::testing::TestWithParam<Screen> {
protected:
    static void SetUpTestSuite() {
        server_ = new testing_support::LoopbackServer;
        server_->routes().Get("/Apps.xml", [](const auto&, auto& res) {
            res.set_content(
                "<apps><app><link>https://apps.example.com/a</link><image>" +
                    server_->url("/promo.png") +
                    "</image><show>1</show><rate>3</rate><text>好玩吗?</text><pages>1</pages>"
                    "</app></apps>",
                "application/xml");
        });
        server_->routes().Get("/promo.png", [](const auto&, auto& res) {
            std::ifstream in(std::filesystem::path(STUNTCAR_CONTENT_DIR) / "textures/ui_star.png",
                             std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            res.set_content(bytes.str(), "image/png");
        });
        server_->start();
    }
    static void TearDownTestSuite() { delete server_; }

    static inline testing_support::LoopbackServer* server_ = nullptr;
};

TEST_P(Screens, LookAsTheirReferencePictures) {
    const Screen& screen = GetParam();
    app::TemporaryDirectory dir("stuntcar-screens-");
    const auto file = dir.path() / "screen.png";
    json steps = screen.steps;
    steps.push_back({{"screenshot", file.string()}});
    app::RunnerOptions options = scenario::contentOptions();
    // Only the promotion page is offered; elsewhere the feed is missing and the game moves on.
    const bool promotion = std::string(screen.name) == "promotion";
    options.feedUrl = server_->url(promotion ? "/Apps.xml" : "/none");
    if (screen.level) options.levelChoice = app::LevelChoice{screen.level, 1};
    // A small screen keeps the pictures small; the layout scales as on any window.
    const scenario::ScenarioRun r =
        scenario::runScript(json{{"screen", {640, 360}}, {"steps", steps}}, options);
    ASSERT_EQ(r.code, 0) << r.error;
    const auto picture = ui::Picture::load(file);
    const testing_support::Image drawn{picture->width(), picture->height(), picture->pixels()};
    EXPECT_TRUE(testing_support::matchesReference(std::string("screen_") + screen.name, drawn));
}

const json kToTheGarage =
    json::array({until("lvlSelection.upgradepage", true, 10), {{"frames", 30}}});

/// Level 2 driven past its save point and off the road: the continue offer is up.
const json kToTheContinueOffer = json::array({{{"autodrive", true}},
                                              until("GameController.LastSavePointTransform", true),
                                              {{"autodrive", false}},
                                              {{"drive", {{"gas", 1}, {"brake", 0}, {"steer", 1}}}},
                                              until("GameController.preLevelFailPage", true, 20),
                                              {{"seconds", 1.0}}});

/// `steps` followed by taps of the keys `names`, one frame down and one up each.
json withKeys(json steps, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        steps.push_back({{"key", {{name, true}}}});
        steps.push_back({{"frames", 1}});
        steps.push_back({{"key", {{name, false}}}});
        steps.push_back({{"frames", 1}});
    }
    return steps;
}

std::vector<Screen> screens() {
    json grid = kToTheGarage;
    grid.push_back({{"press", "lvlSelection.OpenLvlPage"}});
    grid.push_back({{"frames", 2}});
    const json driving3 = json::array({until("GameController.IsGameStarted", true, 20)});
    json settingsOverOffer = kToTheContinueOffer;
    settingsOverOffer.push_back({{"press", "Canvas/SettingsButton"}});
    settingsOverOffer.push_back({{"frames", 1}});
    return {
        {"garage", 0, kToTheGarage},
        {"level_grid", 0, grid},
        {"promotion", 0, json::array({until("XMLMenu._closemenuadbutton", true, 10)})},
        {"intro", 3, json::array({{{"seconds", 1.0}}})},
        // A tap on the pause button just after it shows, while the intro's last fade is at its
        // darkest: the pause page stands whole over the fade that the pause has frozen.
        {"pause_in_fade", 3,
         json::array({{{"frames", 415}},
                      {{"touch", {{{"id", 1}, {"x", 40}, {"y", 295}, {"phase", "began"}}}}},
                      {{"frames", 1}},
                      {{"touch", {{{"id", 1}, {"x", 40}, {"y", 295}, {"phase", "ended"}}}}},
                      until("GameController.pausePage", true, 1),
                      {{"frames", 30}}})},
        {"driving", 3,
         json::array({{{"autodrive", true}},
                      until("GameController.IsGameStarted", true, 20),
                      {{"seconds", 3.0}}})},
        {"complete", 2,
         json::array({{{"autodrive", true}},
                      until("GameController.levelCompletePage", true),
                      {{"seconds", 0.3}}})},
        // Half a second after the finish: confetti over the road and the first rocket rising.
        {"finish_burst", 1,
         json::array({{{"autodrive", true}},
                      until("GameController.isLevelComplete", true),
                      {{"seconds", 0.5}}})},
        {"rate_prompt", 3,
         json::array({{{"autodrive", true}},
                      until("GameController.levelCompletePage", true),
                      until("AdManager.Ratepopup", true, 5),
                      {{"seconds", 1.0}}})},
        {"continue_offer", 2, kToTheContinueOffer},
        // The settings page over the continue offer, not mixed with it.
        {"settings_over_offer", 2, settingsOverOffer},
        // The focus ring on an orange button, on a locked level and on a page that dims the
        // level.
        {"garage_focus", 0, withKeys(kToTheGarage, {"right", "right"})},
        {"grid_focus", 0, withKeys(grid, {"down", "right"})},
        {"pause_focus", 3, withKeys(driving3, {"escape", "down"})},
        {"fail", 2,
         json::array({until("GameController.IsGameStarted", true, 20),
                      {{"drive", {{"gas", 1}, {"brake", 0}, {"steer", 1}}}},
                      until("GameController.levelFailPage", true, 60),
                      {{"seconds", 0.5}}})},
    };
}

INSTANTIATE_TEST_SUITE_P(Game, Screens, ::testing::ValuesIn(screens()),
                         [](const auto& param) { return std::string(param.param.name); });

/// The window build shows a rewarded ad as a page of its own, here one second into its
/// countdown over the menu.
TEST(AdPageScreen, LooksAsItsReferencePicture) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::EngineSettings settings;
    settings.contentDir = STUNTCAR_CONTENT_DIR;
    settings.screenWidth = 640;
    settings.screenHeight = 360;
    engine::Engine engine(settings);
    engine.log().setEchoToStderr(false);
    engine::StateValues values;
    app::installEverything(engine, values);
    engine.service<ads::AdNetwork>().usePages(5.0);
    app::WindowView view(engine, render::GlWindow::Options{"stuntcar", 640, 360, true});
    engine.startScene("menu");
    engine.runFrame(1.0 / 60.0);
    engine.runFrame(1.0 / 60.0);
    game::AdManager::Instance()->ShowRewarded();
    for (int frame = 0; frame < 60; ++frame) engine.runFrame(1.0 / 60.0);
    const auto* page = engine.findComponent<ads::AdPage>();
    ASSERT_TRUE(page);
    EXPECT_NEAR(page->remaining(), 4.0, 1e-6);
    view.draw();
    const testing_support::Image drawn{640, 360, render::readPixels(640, 360)};
    EXPECT_TRUE(testing_support::matchesReference("screen_ad_page", drawn));
}

}  // namespace
