#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Sequence.h"

namespace ads {
class AdRequest;
class RewardedAd;
struct Reward;
}  // namespace ads

namespace game {

/// The game's one ad and outreach service: made in the start-up scene, it lives across every
/// scene load, keeps one rewarded ad loaded (a failed load is tried again after a back-off in
/// real time, which the pause does not stop), routes an earned reward to the action waiting for
/// it (a level skip, a continue), tells a waiting continue when it cannot be paid, opens the
/// store's pages and holds the remote settings.
class AdManager : public engine::Component {
public:
    /// Real seconds before the first new load after a failed one; each further failure in a
    /// row doubles the wait, up to the longest.
    static constexpr double kFirstRetry = 2.0;
    static constexpr double kLongestRetry = 64.0;

    /// Ad requests register the test devices.
    bool _testMode = true;
    std::string PackageName;
    /// The rewarded ad-unit id of this run.
    std::string _rewardedUnitId;
    /// Replaces `_rewardedUnitId` on one start in three.
    std::string _rewardedUnitIdAlt;
    /// The current rewarded ad; replaced by every request.
    std::shared_ptr<ads::RewardedAd> _rewardedAd;
    /// The loading overlay of the start-up scene.
    engine::Ref<engine::SceneObject> Loadingpopup;
    /// The rate prompt's container; shown from level scenes.
    engine::Ref<engine::SceneObject> Ratepopup;
    /// Remote settings, written by the promotion feed.
    int Ratelvlnum = 0;
    std::string Ratetext;
    std::string Adsinpagesnum;

    /// The first service; a later one destroys its own object.
    static inline engine::Ref<AdManager> _instance;
    /// None when no service exists in the loaded scenes.
    static AdManager* Instance();

    void reflect(engine::FieldVisitor& v) override;
    void onCreate() override;
    void onDestroy() override;

    /// Shows the loaded ad, if any, and starts the next one loading. With none loaded, a
    /// continue waiting for its payout is told it cannot be paid.
    void ShowRewarded();
    void RequestRewarded();
    /// Main thread only: the network's earned-reward notification is handed over to it.
    void OnRewardedEarned(const ads::RewardedAd& sender, const ads::Reward& reward);
    /// No ad could be shown, or one closed after its reward (if any) was routed: a continue
    /// still waiting cannot be paid and gives up; a pending skip stays.
    void OnRewardedNotPaid();
    ads::AdRequest BuildAdRequest() const;
    /// Opens the store page of `PackageName`.
    void RateUS();
    /// Opens the publisher's developer page.
    void Moregames();
    /// Leaves the start-up scene for the scene at build index 1.
    void Callnextscene();

private:
    void openStoreLink(const std::string& pathAndQuery);
    void retryAfterFailedLoad();
    engine::Sequence requestRewardedAfter(double realSeconds);

    double nextRetry_ = kFirstRetry;
    int networkListener_ = 0;
};

}  // namespace game
