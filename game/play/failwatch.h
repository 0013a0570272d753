#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace ui {
class Image;
}

namespace game {

/// The continue offer on the continue page: for seven seconds the player may continue from the
/// last save point by watching a rewarded ad; otherwise the offer runs out into the fail page.
class failwatch : public engine::Component {
public:
    /// Seconds of game time the offer runs before it fails.
    static constexpr double kOfferSeconds = 7.0;
    /// The fill runs from this to full over the offer, in real time.
    static constexpr float kFillFrom = 0.1f;

    /// The registered popup (the one created last).
    static inline engine::Ref<failwatch> mee;

    /// Shows the running offer; optional.
    engine::Ref<ui::Image> FIllImage;
    /// A continue waits for a rewarded-ad payout.
    bool resumegame = false;

    void reflect(engine::FieldVisitor& v) override;
    void onCreate() override;

    void Open();
    void Updateval(float _val);
    void CallFail();
    void CountinueSuccess();
    /// The payout: obstacles count again and the car is put back at the save point.
    void gameresume();
    /// The ad for the continue could not be shown or closed unpaid: the offer ends as if the
    /// player had said no thanks, and no later reward puts the failed car back.
    void continueNotPaid();

private:
    /// The offer has already ended in a fail.
    bool RunFail = false;
    /// The offer may still end in a fail.
    bool CanMakeFail = true;
};

}  // namespace game
