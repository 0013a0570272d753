#pragma once

#include "engine/Component.h"

namespace game {

/// Hides its object 1 s (game time) after each time the object is made active.
class DisableIt : public engine::Component {
public:
    static constexpr double kShownSeconds = 1.0;

    void onEnable() override;
    void DisableMe();
};

}  // namespace game
