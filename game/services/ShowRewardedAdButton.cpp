/*
 * Forwards clicks on the button of its own object to the ad service, doing nothing when either is
 * absent.
 */
#include "game/services/ShowRewardedAdButton.h"

#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "game/services/AdManager.h"
#include "ui/Button.h"

namespace game {

void ShowRewardedAdButton::onFirstFrame() {
    ui::Button* button = object().getComponent<ui::Button>();
    if (!button) return;
    // Captures a reference instead of `this`, because the button keeps the listener and the
    // component may be gone when it fires.
    button->addListener([self = engine::Ref<ShowRewardedAdButton>(this)] {
        if (ShowRewardedAdButton* live = self.get()) live->OnClick();
    });
}

void ShowRewardedAdButton::OnClick() {
    if (AdManager* service = AdManager::Instance()) service->ShowRewarded();
}

}  // namespace game
