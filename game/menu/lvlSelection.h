#pragma once

#include "engine/Component.h"

namespace game {

/// The menu's controller. Its statics carry the player's choice into the level scene and tell
/// the garage camera that the garage view is open; they live for the whole run.
class lvlSelection : public engine::Component {
public:
    /// Level to play, 1-based; 0 until the player opens a level.
    static inline int lvnum = 0;
    /// Chosen car, 1-based (garage index + 1).
    static inline int carNum = 1;
    static inline bool IsInUpgrade = false;
};

}  // namespace game
