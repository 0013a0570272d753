// The ad service: its one-in-three unit id, its requests and test devices, showing and the
// routing of an earned reward or of a continue it cannot pay, loading again after a failed load,
// keeping the first service, the store links and leaving the start-up scene.
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TemporaryDirectory.h"
#include "ads/AdNetwork.h"
#include "ads/AdRequest.h"
#include "ads/RewardedAd.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "game/play/failwatch.h"
#include "game/services/AdManager.h"
#include "game/services/ServicesModule.h"
#include "game/services/ShowRewardedAdButton.h"
#include "game/vehicle/CarHandler.h"
#include "play/LevelFixture.h"
#include "system/UrlOpener.h"
#include "ui/Button.h"

namespace {

using ads::AdEvent;
using game::AdManager;
using game::failwatch;
using testing::ElementsAre;
using testing::Pair;

constexpr const char* kTestDevice = "0123456789ABCDEF0123456789ABCDEF";

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

/// A start-up scene, a menu at build index 1, another scene, and the build's settings.
std::filesystem::path writeContent(const std::filesystem::path& dir) {
    writeFile(dir / "scenes/build.json", R"(["startup", "menu", "other"])");
    for (const char* scene : {"startup", "menu", "other"})
        writeFile(dir / "scenes" / (std::string(scene) + ".json"), R"({"objects": []})");
    writeFile(dir / "build_settings.json", std::string(R"({"packageIdentifier": "com.test.app",
        "testDeviceId": ")") + kTestDevice + R"(", "publisherId": "Test%20Works",
        "storeHost": "store.example.org",
            "feedUrl": "http://127.0.0.1:9/Apps.xml"})");
    return dir;
}

/// Asks for another scene when it is hidden: the last load request of a frame wins, so the
/// scene that follows tells whether the hide came after the service's own request.
class LoadOnHide : public engine::Component {
public:
    void onDisable() override { engine().loadScene("other"); }
};

/// An engine over content of its own, the ad service made in code, every ad event with its
/// frame. Frames join background work first, as a headless run does.
class AdService : public ::testing::Test {
protected:
    AdService() : engine_(settings(writeContent(content_.path()))) {
        engine_.log().setEchoToStderr(false);
        game::registerServices(engine_.registry());
        engine_.startScene("startup");
        engine_.service<ads::AdNetwork>().addListener(
            [this](AdEvent e) { events_.emplace_back(e, static_cast<int>(engine_.frameCount())); });
    }

    static engine::EngineSettings settings(const std::filesystem::path& contentDir) {
        engine::EngineSettings s;
        s.contentDir = contentDir;
        return s;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_.dispatcher().waitForIdle();
            engine_.runFrame(1.0 / 60.0);
        }
    }

    /// A service set up as a scene would, created when its object is shown.
    AdManager& makeService(const std::string& ratetext = "first", bool testMode = true) {
        engine::SceneObject& o = engine_.createObject("AdService");
        o.setActive(false);
        auto& service = o.addComponent<AdManager>();
        service._testMode = testMode;
        service.PackageName = "com.test.app";
        service._rewardedUnitId = "main-unit";
        service._rewardedUnitIdAlt = "alt-unit";
        service.Ratetext = ratetext;
        service.Loadingpopup = &engine_.createObject("Loadingpopup", &o);
        o.setActive(true);
        return service;
    }

    /// A continue offer waiting for its payout.
    failwatch& waitingOffer() {
        auto& offer = engine_.createObject("ContinueOffer").addComponent<failwatch>();
        offer.resumegame = true;
        return offer;
    }

    app::TemporaryDirectory content_{"stuntcar-ads-"};
    engine::Engine engine_;
    std::vector<std::pair<AdEvent, int>> events_;
};

TEST_F(AdService, DrawsTwoAndFourSwitchToTheAlternateUnitId) {
    const std::pair<int, const char*> cases[] = {{0, "main-unit"}, {1, "main-unit"},
                                                 {2, "alt-unit"},  {3, "main-unit"},
                                                 {4, "alt-unit"},  {5, "main-unit"}};
    for (const auto& [draw, unit] : cases) {
        std::uint64_t seed = 1;
        while (engine::Random(seed).range(0, 6) != draw) ++seed;
        if (AdManager::_instance) engine_.destroy(AdManager::_instance->object());
        engine_.random().reseed(seed);
        AdManager& service = makeService();
        EXPECT_EQ(service._rewardedUnitId, unit) << "draw " << draw;
        EXPECT_EQ(service._rewardedAd->unitId(), unit) << "draw " << draw;
    }
}

TEST_F(AdService, RequestsRegisterTheEmulatorThenTheTestDeviceOnlyInTestMode) {
    for (const bool testMode : {true, false}) {
        if (AdManager::_instance) engine_.destroy(AdManager::_instance->object());
        AdManager& service = makeService("first", testMode);
        const std::vector<std::string> expected =
            testMode ? std::vector<std::string>{ads::AdRequest::kTestDeviceEmulator, kTestDevice}
                     : std::vector<std::string>{};
        ASSERT_NE(service._rewardedAd->lastRequest(), nullptr);
        EXPECT_EQ(service._rewardedAd->lastRequest()->testDevices(), expected) << testMode;
        EXPECT_EQ(service.BuildAdRequest().testDevices(), expected) << testMode;
    }
}

TEST_F(AdService, ShowingBeforeTheFirstLoadDoesNothingAndAWatchedAdPaysTheWaitingContinue) {
    AdManager& service = makeService();
    const auto first = service._rewardedAd;
    service.ShowRewarded();
    EXPECT_EQ(service._rewardedAd, first);

    frames(1);
    failwatch& offer = waitingOffer();
    service.ShowRewarded();
    EXPECT_NE(service._rewardedAd, first) << "the next ad loads while this one plays";
    // Shown in frame 1 for 60 frames: the play ends in frame 61, the reward routes in 62.
    frames(60);
    EXPECT_TRUE(offer.resumegame);
    frames(1);
    EXPECT_FALSE(offer.resumegame);
    EXPECT_THAT(events_, ElementsAre(Pair(AdEvent::Shown, 1), Pair(AdEvent::Reward, 62),
                                     Pair(AdEvent::Closed, 62)));
}

TEST_F(AdService, ARewardNobodyWaitsForChangesNothing) {
    AdManager& service = makeService();
    failwatch& offer = engine_.createObject("ContinueOffer").addComponent<failwatch>();
    game::CarHandler::Infaill = true;
    frames(1);
    service.ShowRewarded();
    frames(62);
    ASSERT_THAT(events_, testing::Contains(Pair(AdEvent::Reward, 62)));
    EXPECT_FALSE(offer.resumegame);
    EXPECT_TRUE(game::CarHandler::Infaill) << "the continue's payout ran";
    game::CarHandler::Infaill = false;
}

TEST_F(AdService, AContinueThatCannotBePaidGivesUpWhenItsAdClosesOrWhenNoneIsReady) {
    AdManager& service = makeService();
    failwatch& offer = waitingOffer();
    service.ShowRewarded();  // the first ad has not loaded yet
    EXPECT_FALSE(offer.resumegame);

    engine_.service<ads::AdNetwork>().setBehaviour({true, ads::AdOutcome::Closed, 1, 60});
    frames(1);
    offer.resumegame = true;
    service.ShowRewarded();
    frames(59);
    EXPECT_TRUE(offer.resumegame) << "gave up while its ad played";
    frames(1);
    EXPECT_FALSE(offer.resumegame);
    EXPECT_THAT(events_, ElementsAre(Pair(AdEvent::Shown, 1), Pair(AdEvent::Closed, 61)));
}

TEST_F(AdService, AFailedLoadIsTriedAgainAfterARealTimeBackOffThatDoublesUntilAnAdIsShown) {
    auto& network = engine_.service<ads::AdNetwork>();
    network.setBehaviour({false, ads::AdOutcome::Watched, 1, 60});
    AdManager& service = makeService();
    engine_.setTimeScale(0.0);  // paused: the back-off still runs
    std::vector<int> requests{0};
    const auto until = [&](int frame) {
        while (static_cast<int>(engine_.frameCount()) < frame) {
            const auto before = service._rewardedAd;
            frames(1);
            if (service._rewardedAd != before)
                requests.push_back(static_cast<int>(engine_.frameCount()));
        }
    };
    // Each load fails one frame after its request; then 2, 4 and 8 s pass before the next.
    until(600);
    network.setBehaviour({true, ads::AdOutcome::Watched, 1, 60});
    until(844);
    EXPECT_THAT(requests, ElementsAre(0, 121, 362, 843));
    // The network filled again, so the next failed load waits the shortest time once more.
    network.setBehaviour({false, ads::AdOutcome::Watched, 1, 60});
    service.ShowRewarded();
    EXPECT_THAT(events_, ElementsAre(Pair(AdEvent::Shown, 844)));
    requests.clear();
    until(844 + 1 + 120);
    EXPECT_THAT(requests, ElementsAre(844 + 1 + 120));
}

TEST_F(AdService, ALaterServiceDestroysItselfAndTheFirstLivesOnAcrossLoads) {
    AdManager& first = makeService("first");
    AdManager& newcomer = makeService("second");
    EXPECT_TRUE(newcomer.object().isDestroyed());
    EXPECT_EQ(newcomer._rewardedAd, nullptr) << "the newcomer requested an ad";
    EXPECT_EQ(AdManager::Instance(), &first);

    first.Callnextscene();
    frames(1);
    ASSERT_EQ(engine_.activeScene()->name(), "menu");
    ASSERT_NE(AdManager::Instance(), nullptr);
    EXPECT_EQ(AdManager::Instance()->Ratetext, "first");
}

TEST_F(AdService, LeavingTheStartUpSceneRequestsTheLoadBeforeHidingTheLoadingPopup) {
    AdManager& service = makeService();
    service.Loadingpopup->addComponent<LoadOnHide>();
    service.Callnextscene();
    EXPECT_FALSE(service.Loadingpopup->activeInHierarchy());
    frames(1);
    EXPECT_EQ(engine_.activeScene()->name(), "other");
}

TEST_F(AdService, TheLoadingPopupStaysOnlyWhenTheServiceStartsInTheStartUpScene) {
    EXPECT_TRUE(makeService().Loadingpopup->activeInHierarchy());
    AdManager::_instance = nullptr;
    engine_.startScene("other");  // a run begun straight in a later scene
    EXPECT_FALSE(makeService().Loadingpopup->activeInHierarchy());
}

TEST_F(AdService, StoreLinksOpenTheAppPageAndThePublisherPage) {
    AdManager& service = makeService();
    std::vector<std::pair<std::string, bool>> opened;
    engine_.service<sys::UrlOpener>().addListener(
        [&](const std::string& url, bool ok) { opened.emplace_back(url, ok); });
    service.RateUS();
    service.Moregames();
    EXPECT_THAT(
        opened,
        ElementsAre(
            Pair("https://store.example.org/store/apps/details?id=com.test.app", true),
            Pair("https://store.example.org/store/apps/developer?id=Test%20Works&hl=en", true)));
}

TEST_F(AdService, TheAdButtonShowsARewardedAd) {
    makeService();
    engine::SceneObject& o = engine_.createObject("WatchAd");
    auto& button = o.addComponent<ui::Button>();
    o.addComponent<game::ShowRewardedAdButton>();
    frames(1);
    button.press();
    EXPECT_THAT(events_, ElementsAre(Pair(AdEvent::Shown, 1)));
}

// Run under the thread sanitizer: payouts race frames that do not wait for them, and the
// routing still only touches the offer on the main thread.
TEST_F(AdService, RewardsFromTheNetworksThreadAreRoutedOnTheMainThread) {
    engine_.service<ads::AdNetwork>().setBehaviour({true, ads::AdOutcome::Watched, 1, 1});
    AdManager& service = makeService();
    failwatch& offer = waitingOffer();
    for (int i = 0; i < 30; ++i) {
        engine_.runFrame(1.0 / 60.0);
        offer.resumegame = true;
        service.ShowRewarded();
        engine_.runFrame(1.0 / 60.0);
    }
    frames(3);
    EXPECT_FALSE(offer.resumegame);
    const auto rewards = std::count_if(events_.begin(), events_.end(),
                                       [](const auto& e) { return e.first == AdEvent::Reward; });
    EXPECT_EQ(rewards, 30);
}

/// The test level, with the ad service beside it.
class LevelReward : public level_test::LevelFixture {};

TEST_F(LevelReward, ARewardForBothASkipAndAContinueSkipsFirst) {
    startLevel(2, 1);
    frames(1);
    engine::SceneObject& o = engine_.createObject("AdService");
    o.setActive(false);
    auto& service = o.addComponent<AdManager>();
    service._testMode = false;
    o.setActive(true);
    game::GameController& level = controller();
    failwatch* offer = &engine_.createObject("ContinueOffer").addComponent<failwatch>();
    ASSERT_TRUE(level.Chnacepopup);
    level.Chnacepopup->setActive(true);
    // The continue's payout hides the popup: by then the skip must have run.
    std::vector<bool> skipPendingAtContinue;
    struct Probe : engine::Component {
        std::vector<bool>* seen = nullptr;
        void onDisable() override {
            seen->push_back(game::GameController::Instance()->skiplvlbool);
        }
    };
    level.Chnacepopup->addComponent<Probe>().seen = &skipPendingAtContinue;
    level.skiplvlbool = true;
    offer->resumegame = true;
    engine_.dispatcher().waitForIdle();
    frames(1);
    service.ShowRewarded();
    // The skip leaves the level at the end of the reward's frame: only the probe's note stays.
    for (int i = 0; i < 62 && skipPendingAtContinue.empty(); ++i) {
        engine_.dispatcher().waitForIdle();
        frames(1);
    }
    EXPECT_THAT(skipPendingAtContinue, ElementsAre(false));
}

}  // namespace
