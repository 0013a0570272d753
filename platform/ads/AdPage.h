#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Engine;
}  // namespace engine

namespace ui {
class Text;
}  // namespace ui

namespace ads {

class AdNetwork;
class RewardedAd;

/// A rewarded ad as the window build shows it: a page over everything with a countdown in real
/// time and a close button. Watched to the end, it earns its reward; closed before, it does not.
/// The page outlives scene loads and goes when it is closed.
class AdPage : public engine::Component {
public:
    /// Opens the page for `ad`, which plays for `seconds`.
    static void open(engine::Engine& engine, AdNetwork& network, std::shared_ptr<RewardedAd> ad,
                     double seconds);

    void onUpdate() override;
    /// Ends the ad: before the countdown ran out the reward is lost.
    void close();

    bool watched() const { return watched_; }
    double remaining() const { return remaining_; }

private:
    void build();
    void showRemaining();

    AdNetwork* network_ = nullptr;
    std::shared_ptr<RewardedAd> ad_;
    double remaining_ = 0.0;
    bool watched_ = false;
    engine::Ref<ui::Text> countdown_;
    engine::Ref<ui::Text> closeLabel_;
};

}  // namespace ads
