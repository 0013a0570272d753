/*
 * Keeps one rewarded ad requested from start-up on and passes its outcome to the play code.
 * Creation registers the service, settles the ad unit and requests the first ad; showing an ad
 * requests its successor at once, and a failed load schedules another request. Callbacks hold a
 * Ref and test it before use, so one that arrives after the service is gone does nothing. An
 * outcome is matched to the waiting action by flags on GameController and failwatch, not by the ad
 * that produced it.
 */
#include "game/services/AdManager.h"

#include <algorithm>

#include "ads/AdNetwork.h"
#include "ads/AdRequest.h"
#include "ads/Reward.h"
#include "ads/RewardedAd.h"
#include "engine/Dispatcher.h"
#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "engine/Instance.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "game/play/GameController.h"
#include "game/play/failwatch.h"
#include "system/BuildSettings.h"
#include "system/UrlOpener.h"

namespace game {

namespace {

/// Draws in [0, kUnitIdDraws); these two pick the alternate unit id.
constexpr int kUnitIdDraws = 6;
constexpr int kAltDrawA = 2;
constexpr int kAltDrawB = 4;

}  // namespace

AdManager* AdManager::Instance() {
    return engine::lookupInstance(_instance);
}

void AdManager::reflect(engine::FieldVisitor& v) {
    v.field("PackageName", PackageName);
    v.field("_rewardedUnitId", _rewardedUnitId);
    v.field("_rewardedUnitIdAlt", _rewardedUnitIdAlt);
    v.field("Loadingpopup", Loadingpopup);
    v.field("Ratepopup", Ratepopup);
    v.field("Ratelvlnum", Ratelvlnum);
    v.field("Ratetext", Ratetext);
    v.field("Adsinpagesnum", Adsinpagesnum);
}

void AdManager::onCreate() {
    // A newcomer that loses the registration leaves before it reaches the network, so its
    // networkListener_ stays 0 and onDestroy has nothing to remove.
    if (!engine::registerInstance(_instance, *this,
                                  engine::RegistrationPolicy::KeepFirstDestroyNewcomer))
        return;
    // Only the start-up scene moves on and hides the loading overlay; a service that starts in
    // a later scene (a run begun straight there) has nothing that would ever hide it.
    const engine::Scene* scene = object().scene();
    if (Loadingpopup && (!scene || scene->buildIndex() != 0)) Loadingpopup->setActive(false);
    engine().keepAcrossLoads(object());
    const int draw = engine().random().range(0, kUnitIdDraws);
    // Must come before RequestRewarded, which reads _rewardedUnitId for the first ad and for each
    // later one. Draws run from 0 to 5, so 2 and 4 are two cases in six.
    if (draw == kAltDrawA || draw == kAltDrawB) _rewardedUnitId = _rewardedUnitIdAlt;
    auto& network = engine().service<ads::AdNetwork>();
    network.initialize([](const ads::InitializationStatus&) {});
    networkListener_ = network.addListener([self = engine::Ref<AdManager>(this)](ads::AdEvent e) {
        AdManager* service = self.get();
        if (service && e == ads::AdEvent::Closed) service->OnRewardedNotPaid();
    });
    RequestRewarded();
}

void AdManager::onDestroy() {
    // 0 means no listener was added.
    if (networkListener_) engine().service<ads::AdNetwork>().removeListener(networkListener_);
}

void AdManager::ShowRewarded() {
    // Nothing is requested on this path: the load under way, or the retry already scheduled, is
    // left to bring the next ad.
    if (!_rewardedAd || !_rewardedAd->isLoaded()) return OnRewardedNotPaid();
    // The network fills again: a later failed load waits the shortest time.
    nextRetry_ = kFirstRetry;
    // Showing comes first because RequestRewarded replaces _rewardedAd with an ad that has not
    // loaded yet.
    _rewardedAd->show();
    RequestRewarded();
}

void AdManager::RequestRewarded() {
    _rewardedAd = engine().service<ads::AdNetwork>().createRewardedAd(_rewardedUnitId);
    // Called on the network's thread: only the hand-over happens there. The sender rides along
    // so that it outlives the hand-over.
    _rewardedAd->onUserEarnedReward([self = engine::Ref<AdManager>(this)](
                                        const ads::RewardedAd& sender, const ads::Reward& reward) {
        engine::postToMainThread([self, sent = sender.shared_from_this(), reward] {
            if (AdManager* service = self.get()) service->OnRewardedEarned(*sent, reward);
        });
    });
    // Used only for comparison, never dereferenced: a failure reported by an ad that has since
    // been replaced must not start a second chain of retries. Capturing the shared pointer instead
    // would make the ad own itself through its own callback.
    const ads::RewardedAd* requested = _rewardedAd.get();
    _rewardedAd->onAdFailedToLoad([self = engine::Ref<AdManager>(this), requested] {
        AdManager* service = self.get();
        if (service && service->_rewardedAd.get() == requested) service->retryAfterFailedLoad();
    });
    // Loading starts after both handlers are in place, so even an immediate failure reaches the
    // retry.
    _rewardedAd->load(BuildAdRequest());
}

void AdManager::retryAfterFailedLoad() {
    // The sequence gets its own copy of the wait, so the doubling below affects the next failure
    // only. Failures in a row wait 2, 4, 8, 16, 32 and 64 seconds, then 64 each time.
    start(requestRewardedAfter(nextRetry_));
    nextRetry_ = std::min(nextRetry_ * 2.0, kLongestRetry);
}

engine::Sequence AdManager::requestRewardedAfter(double realSeconds) {
    co_await engine::realSeconds(realSeconds);
    RequestRewarded();
}

void AdManager::OnRewardedEarned(const ads::RewardedAd&, const ads::Reward&) {
    GameController* controller = GameController::Instance();
    if (controller && controller->skiplvlbool) controller->skiplvlvideosuss();
    failwatch* popup = failwatch::mee.get();
    if (popup && popup->resumegame) popup->gameresume();
}

void AdManager::OnRewardedNotPaid() {
    failwatch* popup = failwatch::mee.get();
    if (popup && popup->resumegame) popup->continueNotPaid();
}

ads::AdRequest AdManager::BuildAdRequest() const {
    ads::AdRequest::Builder builder;
    if (_testMode) {
        builder.addTestDevice(ads::AdRequest::kTestDeviceEmulator);
        builder.addTestDevice(engine().service<sys::Build>().settings().testDeviceId);
    }
    return builder.build();
}

void AdManager::RateUS() {
    openStoreLink("/store/apps/details?id=" + PackageName);
}

void AdManager::Moregames() {
    const std::string& publisher = engine().service<sys::Build>().settings().publisherId;
    openStoreLink("/store/apps/developer?id=" + publisher + "&hl=en");
}

// Takes down the overlay that onCreate leaves up when the service starts in the scene at build
// index 0.
void AdManager::Callnextscene() {
    engine().loadScene(1);
    if (Loadingpopup) Loadingpopup->setActive(false);
}

// The path must begin with a slash, since it is joined directly to the host.
void AdManager::openStoreLink(const std::string& pathAndQuery) {
    const std::string& host = engine().service<sys::Build>().settings().storeHost;
    engine().service<sys::UrlOpener>().open("https://" + host + pathAndQuery,
                                            sys::UrlSource::StoreLinks);
}

}  // namespace game
