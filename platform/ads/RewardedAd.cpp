/*
 * Keeps one ad's subscribers, last request and loaded flag, and leaves the timing to AdNetwork,
 * which sets the flag or calls failLoad when a load ends.
 */
#include "RewardedAd.h"

#include "AdNetwork.h"

namespace ads {

RewardedAd::RewardedAd(AdNetwork& network, std::string unitId)
    : network_(network), unitId_(std::move(unitId)) {}

void RewardedAd::onUserEarnedReward(EarnedRewardHandler handler) {
    handlers_.push_back(std::move(handler));
}

void RewardedAd::onAdFailedToLoad(FailedToLoadHandler handler) {
    failedToLoadHandlers_.push_back(std::move(handler));
}

void RewardedAd::failLoad() {
    // A copy: a handler may subscribe again while they run.
    const auto handlers = failedToLoadHandlers_;
    for (const auto& handler : handlers) handler();
}

void RewardedAd::load(const AdRequest& request) {
    request_ = std::make_unique<AdRequest>(request);
    // shared_from_this() needs a shared_ptr owner, which createRewardedAd provides.
    network_.beginLoad(shared_from_this());
}

void RewardedAd::show() {
    if (!loaded_) return;
    // Cleared before the listeners hear of the show, so a second show() from one of them does
    // nothing.
    loaded_ = false;
    network_.beginShow(shared_from_this());
}

}  // namespace ads
