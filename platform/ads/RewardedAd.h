#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AdRequest.h"
#include "Reward.h"

namespace ads {

class AdNetwork;

/// One rewarded video ad for an ad-unit id: loaded once, shown once. Made by
/// `AdNetwork::createRewardedAd`; the network keeps a shown ad alive until it has closed, so
/// its subscribers hear its reward even when the owner has dropped it.
class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
public:
    /// Runs on the network's own thread, never on the main thread: a handler may only hand
    /// work over (engine::postToMainThread), not touch game state.
    using EarnedRewardHandler = std::function<void(const RewardedAd& sender, const Reward& reward)>;
    /// Runs on the main thread when a load ends without an ad.
    using FailedToLoadHandler = std::function<void()>;

    RewardedAd(AdNetwork& network, std::string unitId);

    const std::string& unitId() const { return unitId_; }
    /// Subscribe before showing (main thread).
    void onUserEarnedReward(EarnedRewardHandler handler);
    const std::vector<EarnedRewardHandler>& earnedRewardHandlers() const { return handlers_; }
    /// Subscribe before loading (main thread).
    void onAdFailedToLoad(FailedToLoadHandler handler);

    void load(const AdRequest& request);
    bool isLoaded() const { return loaded_; }
    /// The request of the last load, if any.
    const AdRequest* lastRequest() const { return request_.get(); }
    /// Shows the loaded ad; does nothing when none is loaded.
    void show();

private:
    friend class AdNetwork;

    void failLoad();

    AdNetwork& network_;
    std::string unitId_;
    std::vector<EarnedRewardHandler> handlers_;
    std::vector<FailedToLoadHandler> failedToLoadHandlers_;
    std::unique_ptr<AdRequest> request_;
    bool loaded_ = false;
};

}  // namespace ads
