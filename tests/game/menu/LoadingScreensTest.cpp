// The loading scene's page: two seconds of an empty bar, then the asynchronous load of the
// scene it was sent to with its progress shown; and the half-second bar.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/StateValues.h"
#include "game/GameModule.h"
#include "game/menu/LoadingPage.h"
#include "game/menu/MenuLoading.h"
#include "game/menu/prcomplete.h"
#include "support/EngineFixture.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "ui/UiModule.h"

namespace {

class LoadingScreens : public testing_support::EngineFixture {
protected:
    LoadingScreens() {
        ui::installUi(engine_);
        game::installGame(engine_, values_);
        game::MenuLoading::LoadNextScene = "menu";
        engine_.startScene("loading_page");
    }
    game::LoadingPage& page() { return *engine_.findComponent<game::LoadingPage>(); }
    float bar() { return page()._ProgressBarSlider->fillAmount(); }
    std::string text() { return page().txt_Loading1->text(); }

    engine::StateValues values_;
};

TEST_F(LoadingScreens, TheBarStaysEmptyForTwoSecondsThenShowsTheLoadUntilTheSceneSwitches) {
    frames(120);
    EXPECT_FLOAT_EQ(bar(), 0.0f);
    EXPECT_EQ(text(), "加载..");
    EXPECT_FALSE(page()._async);
    frames(1);  // 2 s after the first frame: the load is requested, progress 0
    ASSERT_TRUE(page()._async);
    EXPECT_EQ(text(), "加载..");
    engine_.runFrame(1.0 / 60.0);  // progress 0.9 read as a full bar; the switch ends the frame
    ASSERT_NE(engine_.activeScene(), nullptr);
    EXPECT_EQ(engine_.activeScene()->name(), "menu");
}

TEST_F(LoadingScreens, AFailedLoadIsLoggedAndTheMenuLoadedInstead) {
    game::MenuLoading::LoadNextScene = "no_such_scene";
    frames(123);  // the request, its 0.9 frame (the load fails at its end), the wake
    EXPECT_EQ(engine_.activeScene()->name(), "menu");
    EXPECT_EQ(std::count_if(lines_.begin(), lines_.end(),
                            [](const std::string& l) {
                                return l.starts_with("loading no_such_scene failed: ") &&
                                       l.find("no scene named 'no_such_scene'") != l.npos;
                            }),
              1);
}

TEST_F(LoadingScreens, WhenTheMenuItselfFailsToLoadThePageLogsItAndStays) {
    const std::string menu = game::MenuLoading::MenuScene;
    game::MenuLoading::MenuScene = "no_such_menu";
    game::MenuLoading::LoadNextScene = "no_such_menu";
    frames(600);
    game::MenuLoading::MenuScene = menu;
    EXPECT_EQ(engine_.activeScene()->name(), "loading_page");
    const auto count = [this](const std::string& start) {
        return std::count_if(lines_.begin(), lines_.end(),
                             [&](const std::string& l) { return l.starts_with(start); });
    };
    EXPECT_EQ(count("loading no_such_menu failed: "), 1);
    EXPECT_EQ(count("scene load failed: "), 1);
}

TEST_F(LoadingScreens, TheProgressTextIsTheWholePercentOfTheBarReadBack) {
    frames(1);
    page()._async = engine::AsyncLoad{};
    frames(1);
    EXPECT_FLOAT_EQ(bar(), 0.1f);
    EXPECT_EQ(text(), "加载10 %");
    page().changeMotionBlur(37);
    EXPECT_FLOAT_EQ(bar(), 0.37f);
    EXPECT_EQ(text(), "加载..37%");
}

TEST_F(LoadingScreens, TheHalfSecondBarFillsFromItsFirstFrame) {
    const ui::Image& filler = *engine_.findComponent<game::prcomplete>()->_ProgressBarSlider;
    frames(16);  // 0.25 s after the first frame
    EXPECT_NEAR(filler.fillAmount(), 0.5f, 0.011f);
    frames(15);
    EXPECT_FLOAT_EQ(filler.fillAmount(), 1.0f);
}

}  // namespace
