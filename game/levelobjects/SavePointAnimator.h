#pragma once

#include "engine/Component.h"

namespace game {

/// On a save-point marker: hides it when its animation calls `DisableIt` by name.
class SavePointAnimator : public engine::Component {
public:
    void DisableIt();
};

}  // namespace game
