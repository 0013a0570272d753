// The local ad network: fill and load time, watched and closed plays, and earned rewards that
// arrive on the network's own thread and reach the main thread on a fixed frame.
#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/AdNetwork.h"
#include "ads/AdPage.h"
#include "ads/RewardedAd.h"
#include "engine/Dispatcher.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "support/EngineFixture.h"

namespace {

using ads::AdEvent;
using ads::AdOutcome;
using testing::ElementsAre;
using testing::Pair;

class AdNetworkTest : public testing_support::EngineFixture {
protected:
    AdNetworkTest() : network_(engine_.service<ads::AdNetwork>()) {
        network_.addListener(
            [this](AdEvent e) { events_.emplace_back(e, static_cast<int>(engine_.frameCount())); });
    }

    /// Frames as a headless run steps them: background work joined before each.
    void joinedFrames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_.dispatcher().waitForIdle();
            engine_.runFrame(1.0 / 60.0);
        }
    }

    /// An ad loading (at once with load_frames 0) whose reward handler hands a note to the main
    /// thread, as a game would.
    std::shared_ptr<ads::RewardedAd> loadedAd() {
        auto ad = network_.createRewardedAd("unit");
        ad->onUserEarnedReward([this](const ads::RewardedAd&, const ads::Reward&) {
            handlerOffMainThread_ = std::this_thread::get_id() != mainThread_;
            engine::postToMainThread(
                [this] { routedAt_.push_back(static_cast<int>(engine_.frameCount())); });
        });
        ad->load(ads::AdRequest::Builder().build());
        return ad;
    }

    ads::AdNetwork& network_;
    std::vector<std::pair<AdEvent, int>> events_;
    const std::thread::id mainThread_ = std::this_thread::get_id();
    bool handlerOffMainThread_ = false;
    std::vector<int> routedAt_;
};

TEST_F(AdNetworkTest, ALoadCompletesAfterItsFramesOrWithoutFillFailsAfterThem) {
    struct Case {
        bool available;
        int loadFrames;
        int endsInFrame;  // after the request; -1: not within ten frames
    };
    const Case cases[] = {
        {true, 1, 1},   // the default: loaded in the next frame
        {true, 3, 3},   // counted from the frame of the request
        {true, 0, 0},   // loaded within the request
        {false, 1, 1},  // no fill: the load fails when it would have completed
        {false, 0, 0},  // failed within the request
    };
    for (const Case& c : cases) {
        network_.setBehaviour({c.available, AdOutcome::Watched, c.loadFrames, 60});
        const int start = static_cast<int>(engine_.frameCount());
        auto ad = network_.createRewardedAd("unit");
        int failedAt = -1;
        int frame = 0;
        ad->onAdFailedToLoad([&] {
            EXPECT_EQ(std::this_thread::get_id(), mainThread_);
            failedAt = frame;
        });
        ad->load(ads::AdRequest::Builder().build());
        const auto ended = [&] { return ad->isLoaded() || failedAt >= 0; };
        int endedAt = ended() ? 0 : -1;
        for (frame = 1; frame <= 10 && endedAt < 0; ++frame) {
            joinedFrames(1);
            if (ended()) endedAt = frame;
        }
        const std::string what = "available " + std::to_string(c.available) + ", load_frames " +
                                 std::to_string(c.loadFrames) + ", requested in frame " +
                                 std::to_string(start);
        EXPECT_EQ(endedAt, c.endsInFrame) << what;
        EXPECT_EQ(ad->isLoaded(), c.available) << what;
        EXPECT_EQ(failedAt, c.available ? -1 : c.endsInFrame) << what;
    }
}

TEST_F(AdNetworkTest, OnlyALoadedAdShowsAndOnlyOnce) {
    network_.setBehaviour({true, AdOutcome::Watched, 2, 60});
    auto ad = network_.createRewardedAd("unit");
    ad->show();
    ad->load(ads::AdRequest::Builder().build());
    joinedFrames(1);
    ad->show();
    EXPECT_TRUE(events_.empty());
    joinedFrames(1);
    ad->show();
    ad->show();
    EXPECT_THAT(events_, ElementsAre(Pair(AdEvent::Shown, 2)));
    EXPECT_FALSE(ad->isLoaded());
}

TEST_F(AdNetworkTest, AWatchedAdPaysOutFromItsOwnThreadAndTheRewardLandsOnAFixedFrame) {
    network_.setBehaviour({true, AdOutcome::Watched, 0, 5});
    auto ad = loadedAd();
    joinedFrames(1);
    ad->show();
    // The owner lets go at once, as the ad service does when it requests the next ad.
    ad.reset();
    joinedFrames(10);
    // Shown in frame 1, the play ends in frame 6; the payout thread's posts run in frame 7.
    EXPECT_THAT(events_, ElementsAre(Pair(AdEvent::Shown, 1), Pair(AdEvent::Reward, 7),
                                     Pair(AdEvent::Closed, 7)));
    EXPECT_TRUE(handlerOffMainThread_);
    EXPECT_THAT(routedAt_, ElementsAre(7));
}

TEST_F(AdNetworkTest, AnAdClosedEarlyClosesWhenThePlayEndsAndEarnsNothing) {
    network_.setBehaviour({true, AdOutcome::Closed, 0, 5});
    auto ad = loadedAd();
    joinedFrames(1);
    ad->show();
    joinedFrames(10);
    EXPECT_THAT(events_, ElementsAre(Pair(AdEvent::Shown, 1), Pair(AdEvent::Closed, 6)));
    EXPECT_TRUE(routedAt_.empty());
}

TEST_F(AdNetworkTest, InitialisationCompletesOnTheMainThreadInTheNextFrame) {
    int completedAt = -1;
    network_.initialize([&](const ads::InitializationStatus&) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread_);
        completedAt = static_cast<int>(engine_.frameCount());
    });
    EXPECT_EQ(completedAt, -1);
    joinedFrames(2);
    EXPECT_EQ(completedAt, 1);
}

// Run under the thread sanitizer: payouts race the frames they are not joined with.
TEST_F(AdNetworkTest, RewardsRaisedWhileTheMainThreadRunsFramesAllReachTheMainThread) {
    network_.setBehaviour({true, AdOutcome::Watched, 0, 1});
    constexpr int kAds = 40;
    for (int i = 0; i < kAds; ++i) {
        loadedAd()->show();
        engine_.runFrame(1.0 / 60.0);
        engine_.runFrame(1.0 / 60.0);
    }
    joinedFrames(2);
    EXPECT_EQ(routedAt_.size(), static_cast<std::size_t>(kAds));
    const auto closed = std::count_if(events_.begin(), events_.end(),
                                      [](const auto& e) { return e.first == AdEvent::Closed; });
    EXPECT_EQ(closed, kAds);
}

class AdPages : public AdNetworkTest {
protected:
    AdPages() { network_.usePages(2.0); }

    ads::AdPage* page() { return engine_.findComponent<ads::AdPage>(); }
};

TEST_F(AdPages, APageWatchedToTheEndOfItsCountdownPaysAndClosesWhenThePlayerCloses) {
    auto ad = loadedAd();
    joinedFrames(1);
    ad->show();
    ASSERT_TRUE(page());
    EXPECT_EQ(page()->object().scene(), &engine_.persistentScene());
    joinedFrames(119);  // 1.98 s: still counting
    EXPECT_FALSE(page()->watched());
    EXPECT_TRUE(routedAt_.empty());
    joinedFrames(3);
    ASSERT_TRUE(page());
    EXPECT_TRUE(page()->watched());
    EXPECT_THAT(routedAt_, testing::SizeIs(1));
    EXPECT_TRUE(handlerOffMainThread_);
    page()->close();
    joinedFrames(1);
    EXPECT_FALSE(page());
    ASSERT_EQ(events_.size(), 3u);
    EXPECT_EQ(events_[0].first, AdEvent::Shown);
    EXPECT_EQ(events_[1].first, AdEvent::Reward);
    EXPECT_EQ(events_[2].first, AdEvent::Closed);
}

TEST_F(AdPages, APageClosedEarlyPaysNothing) {
    auto ad = loadedAd();
    joinedFrames(1);
    ad->show();
    joinedFrames(60);
    ASSERT_TRUE(page());
    EXPECT_NEAR(page()->remaining(), 1.0, 1e-6);
    page()->close();
    joinedFrames(200);
    EXPECT_TRUE(routedAt_.empty());
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_[1].first, AdEvent::Closed);
}

}  // namespace
