// The rate prompt in the shipped ad service: how it opens and drops in, the stars and the
// button they offer, both answers, closing without an answer, and its success event.
#include <array>
#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/StateValues.h"
#include "game/GameModule.h"
#include "game/play/SavedProgress.h"
#include "game/services/AdManager.h"
#include "game/services/RatePopHandler.h"
#include "store/KeyValueStore.h"
#include "system/UrlOpener.h"
#include "tween/Tweens.h"
#include "ui/Button.h"
#include "ui/Text.h"
#include "ui/UiModule.h"

namespace {

using game::AdManager;
using game::RatePopHandler;
using game::SavedProgress;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Frames advance by this fixed step and not by the wall clock, so a wait is an exact number of
// frames.
constexpr double kFrame = 1.0 / 60.0;

/// The ad service prefab over the game's own content, its rate prompt shown the way the level
/// flow shows it (container first), and every URL the opener is asked for.
class RatePrompt : public ::testing::Test {
protected:
    RatePrompt() : engine_(settings()) {
        engine_.log().setEchoToStderr(false);
        // Both modules are installed before the prefab is created, since its objects use
        // ui::Button and the game's own handlers.
        ui::installUi(engine_);
        game::installGame(engine_, values_);
        service_ = &engine_.instantiatePrefab("services/ad_service");
        engine_.service<sys::UrlOpener>().addListener(
            [this](const std::string& url, bool opened) { urls_.emplace_back(url, opened); });
        // The text is set before a test opens the prompt, because Open() is what carries it into
        // Desc.
        ads().Ratetext = "remote text";
        // An object is active in the hierarchy only if its parents are, so the container has to be
        // on before Open() can make the prompt visible.
        ads().Ratepopup->setActive(true);
    }

    // Static because it runs in the constructor's initializer list, before the other members
    // exist. Two steps up from the tests' folder reach the root that holds the game's content:
    // /r/tests/content gives /r, then /r/content.
    static engine::EngineSettings settings() {
        engine::EngineSettings s;
        // The game's own content, beside the tests' content folder.
        s.contentDir =
            std::filesystem::path(STUNTCAR_TEST_CONTENT_DIR).parent_path().parent_path() /
            "content";
        return s;
    }

    // Both accessors dereference without a check and are valid only after the constructor has
    // created the prefab.
    AdManager& ads() { return *AdManager::Instance(); }
    RatePopHandler& prompt() { return *RatePopHandler::instance; }
    // Paths are relative to the prompt's own object. Throwing turns a wrong path into a test
    // failure that names it, where a null result would crash in the caller.
    engine::SceneObject& at(const std::string& path) {
        engine::SceneObject* found = prompt().object().find(path);
        if (!found) throw std::runtime_error("no object " + path);
        return *found;
    }
    // Going through the button component tests the prefab's wiring as well as the handler behind
    // it.
    void press(const std::string& path) { at(path).getComponent<ui::Button>()->press(); }
    void pressStar(int n) { press("PopUp/Star" + std::to_string(n)); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_.runFrame(kFrame);
    }

    // The count uses each star's own flag, so it does not depend on whether the prompt is open.
    int litStars() {
        int lit = 0;
        for (const auto& star : prompt().FillStars) lit += star->activeSelf() ? 1 : 0;
        return lit;
    }
    /// Which answer button is offered: "rate", "thanks", "none" or "both".
    std::string offered() {
        // The two flags are read separately so that a state with both buttons on shows up as
        // "both" and is not mistaken for one of them.
        const bool rate = prompt().RateBtn->activeSelf();
        const bool thanks = prompt().ThankYouBtn->activeSelf();
        if (rate && thanks) return "both";
        return rate ? "rate" : thanks ? "thanks" : "none";
    }
    // An answer that was never stored and a stored "false" both read as "false".
    std::string rated() {
        return engine_.service<store::KeyValueStore>().getString(SavedProgress::kRated, "false");
    }

    engine::Engine engine_;
    engine::StateValues values_;
    engine::SceneObject* service_ = nullptr;
    std::vector<std::pair<std::string, bool>> urls_;
};

// The singleton must be reachable while its object is hidden, since Open() is called through it.
TEST_F(RatePrompt, IsHiddenWhenCreatedAndOpensResetWithTheRemoteTextAndDrops) {
    ASSERT_NE(RatePopHandler::instance.get(), nullptr);
    EXPECT_FALSE(prompt().object().activeSelf());
    EXPECT_EQ(prompt().FillStars.size(), 5u);

    prompt().Open();
    pressStar(5);  // a choice made before the next opening must not survive it
    prompt().Open();
    EXPECT_TRUE(prompt().object().activeInHierarchy());
    EXPECT_EQ(litStars(), 0);
    EXPECT_EQ(offered(), "none");
    EXPECT_EQ(prompt().Desc->text(), "remote text");

    engine::SceneObject& panel = *prompt().PopUp;
    // Open() itself puts the panel 1000 above its resting place; no frame has run yet.
    EXPECT_EQ(panel.transform().localPosition(), engine::Vec3(0, 1000, 0));
    auto& tweens = engine_.service<tween::Tweens>();
    // After 23 frames about 0.383 s have passed, so the drop is still under way. The next frame
    // ends it exactly at the origin, which is why the position can be compared without a
    // tolerance.
    frames(23);  // 0.4 s is 24 frames of 1/60 s
    EXPECT_TRUE(tweens.isTweening(panel));
    EXPECT_NE(panel.transform().localPosition(), engine::Vec3(0, 1000, 0));
    frames(1);
    EXPECT_FALSE(tweens.isTweening(panel));
    EXPECT_EQ(panel.transform().localPosition(), engine::Vec3(0, 0, 0));
}

TEST_F(RatePrompt, EmptyRemoteTextShowsAnEmptyText) {
    ads().Ratetext.clear();
    prompt().Desc->setText("stale");
    prompt().Open();
    EXPECT_EQ(prompt().Desc->text(), "");
}

// One to three stars offer the thanks button, four or five the rate button. The order check is
// needed beside the count, because three lit stars could also be the wrong three.
TEST_F(RatePrompt, StarsLightUpToTheChoiceAndOfferTheMatchingButton) {
    prompt().Open();
    const std::array<const char*, 5> expected = {"thanks", "thanks", "thanks", "rate", "rate"};
    for (int stars = 1; stars <= 5; ++stars) {
        SCOPED_TRACE(stars);
        pressStar(stars);
        EXPECT_EQ(litStars(), stars);
        for (int i = 0; i < 5; ++i)  // lit from the first star on, in order
            EXPECT_EQ(prompt().FillStars[static_cast<std::size_t>(i)]->activeSelf(), i < stars);
        EXPECT_EQ(offered(), expected[static_cast<std::size_t>(stars - 1)]);
    }
    // Choosing fewer stars has to switch off the third to fifth, not just light the first two, and
    // has to swap the button back.
    pressStar(2);  // five then two
    EXPECT_EQ(litStars(), 2);
    EXPECT_EQ(offered(), "thanks");
}

TEST_F(RatePrompt, EitherAnswerStoresItRaisesTheEventAndCloses) {
    struct Case {
        int stars;
        const char* answer;
        std::vector<std::pair<std::string, bool>> urls;
    };
    // Only the rate answer leads to the store page, so the thanks case expects no URL.
    const std::vector<Case> cases = {
        {2, "PopUp/ThankYouBtn", {}},
        {4, "PopUp/RateBtn", {{"market://details?id=com.stuntcar.game", true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Engine and store live through both cases. Without this reset the "true" stored by the
        // first case would make the second pass without storing anything.
        engine_.service<store::KeyValueStore>().setString(SavedProgress::kRated, "false");
        urls_.clear();
        int raised = 0;
        // The event is static and outlives the test, while the handler refers to locals of this
        // loop pass. It has to be unsubscribed before they go out of scope.
        const auto handle = RatePopHandler::RateSuccessCallBack.subscribe([&] {
            EXPECT_EQ(rated(), "true");  // stored before anyone hears of it
            ++raised;
        });
        prompt().Open();
        pressStar(c.stars);
        press(c.answer);
        RatePopHandler::RateSuccessCallBack.unsubscribe(handle);

        EXPECT_EQ(raised, 1);
        EXPECT_EQ(rated(), "true");
        // A stored answer also stops the prompt from being offered again.
        EXPECT_FALSE(SavedProgress::mayOfferRating(engine_.service<store::KeyValueStore>()));
        EXPECT_FALSE(prompt().object().activeSelf());
        EXPECT_EQ(urls_, c.urls);
    }
}

TEST_F(RatePrompt, AnswersWithoutSubscribersStillCompleteAndCloseStoresNothing) {
    // The event is shared by the whole program, so this makes sure no earlier test left a handler
    // behind; otherwise the case without subscribers would not be tested.
    ASSERT_FALSE(RatePopHandler::RateSuccessCallBack.hasSubscribers());
    prompt().Open();
    // Closing hides the prompt like an answer does but leaves the stored value alone, so it can
    // still be opened again below.
    press("PopUp/CloseBtn");
    EXPECT_FALSE(prompt().object().activeSelf());
    EXPECT_EQ(rated(), "false");

    prompt().Open();
    pressStar(5);
    press("PopUp/RateBtn");
    EXPECT_EQ(rated(), "true");
    EXPECT_FALSE(prompt().object().activeSelf());
    EXPECT_EQ(urls_.size(), 1u);
}

// Unsubscribing is harmless when repeated or given 0: the second handler still runs, exactly once.
TEST(RateSuccessEvent, RaisesSubscribersInOrderAndUnsubscribeRemovesOnlyItsOwn) {
    RatePopHandler::SuccessEvent event;
    std::vector<int> calls;
    const auto first = event.subscribe([&] { calls.push_back(1); });
    event.subscribe([&] { calls.push_back(2); });
    event.unsubscribe(first);
    event.unsubscribe(first);  // already gone
    event.unsubscribe(0);      // names none
    event.raise();
    EXPECT_THAT(calls, ElementsAre(2));
}

TEST(RateSuccessEvent, HandlerMayUnsubscribeItselfWhileRaised) {
    RatePopHandler::SuccessEvent event;
    int calls = 0;
    // The variable is declared before the handler so that the lambda can refer to it. It receives
    // the real handle when subscribe() returns, which is before the first raise.
    RatePopHandler::SuccessEvent::Handle self = 0;
    self = event.subscribe([&] {
        ++calls;
        event.unsubscribe(self);
    });
    event.raise();
    // The second raise finds no handler, so the count stays at 1.
    event.raise();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(event.hasSubscribers());
}

// Two threads subscribe and unsubscribe while a third raises: no change may be lost.
TEST(RateSuccessEvent, ConcurrentSubscribersAreNeitherLostNorDuplicated) {
    RatePopHandler::SuccessEvent event;
    constexpr int kPerThread = 200;
    std::array<std::atomic<int>, 2> kept{};
    const auto churn = [&](std::size_t which) {
        for (int i = 0; i < kPerThread; ++i) {
            event.subscribe([&kept, which] { ++kept[which]; });
            // This pair adds and removes a handler between the other thread's lasting
            // subscriptions, so an update made from an outdated list would drop or revive one.
            event.unsubscribe(event.subscribe([] {}));
        }
    };
    std::atomic<bool> done{false};
    std::thread raiser([&] {
        while (!done) event.raise();
    });
    std::thread a(churn, 0);
    std::thread b(churn, 1);
    // The raiser is stopped only after both subscribing threads have finished, so raises overlap
    // with their changes throughout. It is joined before the counters are reset, or a late raise
    // could still add to them.
    a.join();
    b.join();
    done = true;
    raiser.join();

    // The raises during the changes left arbitrary counts. After the reset one raise runs each
    // kept handler once, so less than 200 means a lost subscription and more than 200 a duplicated
    // one.
    for (auto& k : kept) k = 0;
    event.raise();
    EXPECT_EQ(kept[0].load(), kPerThread);
    EXPECT_EQ(kept[1].load(), kPerThread);
}

}  // namespace
