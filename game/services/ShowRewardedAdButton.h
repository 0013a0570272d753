#pragma once

#include "engine/Component.h"

namespace game {

/// Makes the button on its own object show a rewarded ad.
class ShowRewardedAdButton : public engine::Component {
public:
    void onFirstFrame() override;

    void OnClick();
};

}  // namespace game
