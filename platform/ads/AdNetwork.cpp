/*
 * Carries rewarded ads from load to close by queueing loads and plays with a due frame and
 * settling the due ones in advanceTimed. A watched ad goes through payOut, whose thread runs the
 * reward handlers and posts the listener events back to the main thread; input joins that thread
 * in a later frame. With pages in use, AdPage replaces the play queue and reports through
 * pageWatched and pageClosed.
 */
#include "AdNetwork.h"

#include <algorithm>

#include "AdPage.h"
#include "RewardedAd.h"
#include "engine/Dispatcher.h"
#include "engine/Engine.h"

namespace ads {

AdNetwork::AdNetwork(engine::Engine& engine) : engine_(engine) {}

// The payout threads use this object, and destroying a std::thread that is still joinable ends the
// program.
AdNetwork::~AdNetwork() {
    joinPayouts();
}

void AdNetwork::initialize(std::function<void(const InitializationStatus&)> onComplete) {
    if (!onComplete) return;
    engine_.dispatcher().post([done = std::move(onComplete)] { done(InitializationStatus{}); });
}

std::shared_ptr<RewardedAd> AdNetwork::createRewardedAd(std::string unitId) {
    return std::make_shared<RewardedAd>(*this, std::move(unitId));
}

int AdNetwork::addListener(Listener listener) {
    listeners_.emplace_back(nextListenerId_, std::move(listener));
    return nextListenerId_++;
}

void AdNetwork::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void AdNetwork::input() {
    joinPayouts();
}

void AdNetwork::advanceTimed(double, double) {
    completeLoads();
    endPlays();
}

void AdNetwork::beginLoad(const std::shared_ptr<RewardedAd>& ad) {
    if (behaviour_.loadFrames > 0) {
        const auto frames = static_cast<std::uint64_t>(behaviour_.loadFrames);
        loads_.push_back({ad, engine_.frameCount() + frames, behaviour_.available});
        return;
    }
    // With loadFrames at 0 the load settles inside this call, so failure handlers run before
    // load() returns.
    if (behaviour_.available)
        ad->loaded_ = true;
    else
        ad->failLoad();
}

void AdNetwork::beginShow(const std::shared_ptr<RewardedAd>& ad) {
    if (pageSeconds_) {
        AdPage::open(engine_, *this, ad, *pageSeconds_);
        tell(AdEvent::Shown);
        return;
    }
    // At least one frame, or a show begun before this frame's advanceTimed would end in it. With
    // 60 play frames, a show in frame 100 is due in frame 160.
    const auto frames = static_cast<std::uint64_t>(std::max(1, behaviour_.playFrames));
    plays_.push_back({ad, engine_.frameCount() + frames, behaviour_.outcome});
    tell(AdEvent::Shown);
}

void AdNetwork::completeLoads() {
    const std::uint64_t now = engine_.frameCount();
    std::vector<std::shared_ptr<RewardedAd>> failed;
    std::erase_if(loads_, [&](const Load& load) {
        if (load.dueFrame > now) return false;
        // An ad its owner has dropped leaves the list without its handlers being told.
        if (auto ad = load.ad.lock()) {
            if (load.filled)
                ad->loaded_ = true;
            else
                failed.push_back(std::move(ad));
        }
        return true;
    });
    // Told once the list is settled: a handler may start another load.
    for (const auto& ad : failed) ad->failLoad();
}

void AdNetwork::endPlays() {
    const std::uint64_t now = engine_.frameCount();
    // Moved out before anything is told, since a listener may show another ad and so add to
    // plays_.
    std::vector<Play> ended;
    std::erase_if(plays_, [&](Play& play) {
        if (play.dueFrame > now) return false;
        ended.push_back(std::move(play));
        return true;
    });
    for (Play& play : ended) {
        if (play.outcome == AdOutcome::Watched)
            payOut(std::move(play.ad), true);
        else
            tell(AdEvent::Closed);
    }
}

void AdNetwork::pageWatched(const std::shared_ptr<RewardedAd>& ad) {
    payOut(ad, false);
}

void AdNetwork::pageClosed(std::shared_ptr<RewardedAd> ad) {
    // Posted like a payout's close, so it is told after a reward still on its way.
    engine_.dispatcher().post([this, closed = std::move(ad)] { tell(AdEvent::Closed); });
}

void AdNetwork::payOut(std::shared_ptr<RewardedAd> ad, bool thenClose) {
    engine::Dispatcher& dispatcher = engine_.dispatcher();
    // Taken here, on the main thread, so that a wait for idle that follows sees the payout.
    auto work = std::make_unique<engine::Dispatcher::Work>(dispatcher);
    // The handlers are copied on the main thread: the payout thread reads nothing the main
    // thread may change.
    auto handlers = ad->earnedRewardHandlers();
    payouts_.emplace_back([this, &dispatcher, thenClose, ad = std::move(ad),
                           handlers = std::move(handlers), work = std::move(work)]() mutable {
        // Posted before the handlers run, so the listeners' reward event is queued ahead of work
        // those handlers post.
        dispatcher.post([this] { tell(AdEvent::Reward); });
        const Reward reward;
        for (const auto& handler : handlers) handler(*ad, reward);
        if (thenClose) dispatcher.post([this, shown = std::move(ad)] { tell(AdEvent::Closed); });
        // Released after the last post: any earlier, a wait for idle could end before the close is
        // queued.
        work.reset();
    });
}

void AdNetwork::joinPayouts() {
    // Blocks the main thread until the handlers return, so a handler that waits for the main
    // thread would hang both.
    for (std::thread& payout : payouts_) payout.join();
    payouts_.clear();
}

void AdNetwork::tell(AdEvent event) {
    // Copied so that a listener may add or remove listeners: one removed during the round still
    // hears this event, one added waits for the next.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners) listener(event);
}

}  // namespace ads
