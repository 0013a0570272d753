#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "AdBehaviour.h"
#include "AdEvent.h"
#include "engine/EngineService.h"
#include "engine/EngineSystem.h"

namespace engine {
class Engine;
}  // namespace engine

namespace ads {

class RewardedAd;

/// What initialisation reports; nothing can fail in the local network.
struct InitializationStatus {
    bool ready = true;
};

/// A local rewarded-ad network, reached as `engine.service<ads::AdNetwork>()`. Loads and plays
/// take the frames its behaviour says; a watched ad raises its earned-reward notification on a
/// thread of its own, as a real network does, holding a dispatcher work token until it has
/// posted what follows, so a headless run that waits for idle sees the reward on a fixed frame.
/// Everything but the earned-reward handlers runs on the main thread.
class AdNetwork final : public engine::EngineService, public engine::EngineSystem {
public:
    using Listener = std::function<void(AdEvent)>;

    explicit AdNetwork(engine::Engine& engine);
    ~AdNetwork() override;
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    /// `onComplete` runs on the main thread in the next frame.
    void initialize(std::function<void(const InitializationStatus&)> onComplete);
    std::shared_ptr<RewardedAd> createRewardedAd(std::string unitId);

    const AdBehaviour& behaviour() const { return behaviour_; }
    void setBehaviour(const AdBehaviour& behaviour) { behaviour_ = behaviour; }

    /// The window build: from now on a shown ad is a page (AdPage) that plays for `seconds` of
    /// real time, and the player decides by watching or closing it; the behaviour's outcome and
    /// play frames no longer apply.
    void usePages(double seconds) { pageSeconds_ = seconds; }

    /// Told of every show, earned reward and close, on the main thread. Returns an id for
    /// `removeListener`.
    int addListener(Listener listener);
    void removeListener(int id);

    /// Frame step 2: joins the payouts of earlier frames.
    void input() override;
    /// Frame step 7, after the frame's posted work has run: completes due loads and ends due
    /// plays, so a payout's posts always wait for the next frame.
    void advanceTimed(double gameFrameTime, double realFrameTime) override;

private:
    friend class RewardedAd;
    friend class AdPage;

    struct Load {
        std::weak_ptr<RewardedAd> ad;
        std::uint64_t dueFrame;
        bool filled;
    };
    struct Play {
        std::shared_ptr<RewardedAd> ad;
        std::uint64_t dueFrame;
        AdOutcome outcome;
    };

    void beginLoad(const std::shared_ptr<RewardedAd>& ad);
    void beginShow(const std::shared_ptr<RewardedAd>& ad);
    void completeLoads();
    void endPlays();
    /// The earned-reward handlers run on a thread of their own; `thenClose`: the ad closes
    /// right after, as a played ad does.
    void payOut(std::shared_ptr<RewardedAd> ad, bool thenClose);
    void joinPayouts();
    void tell(AdEvent event);
    /// The page's countdown ran out: the reward is paid, the page stays until closed.
    void pageWatched(const std::shared_ptr<RewardedAd>& ad);
    void pageClosed(std::shared_ptr<RewardedAd> ad);

    engine::Engine& engine_;
    AdBehaviour behaviour_;
    std::vector<Load> loads_;
    std::vector<Play> plays_;
    std::vector<std::thread> payouts_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListenerId_ = 1;
    std::optional<double> pageSeconds_;
};

}  // namespace ads
