#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "tween/Ease.h"
#include "tween/LoopMode.h"

namespace game {

/// A platform that slides: on its first frame it asks the tween engine for one move of its own
/// object, in local space.
class moveObj : public engine::Component {
public:
    /// Easing and loop mode of the repeating move.
    tween::Ease Eastyp = tween::Ease::Linear;
    tween::LoopMode Looptyp = tween::LoopMode::PingPong;
    /// One linear move by `PosOffset` instead of the repeating move.
    bool FromPos = false;
    /// Height of the repeating move; 0 moves to `PosOffset` instead.
    float ypos = 0.0f;
    /// The offset (`FromPos`) or the target local position.
    engine::Vec3 PosOffset{0.0f, 0.0f, 0.0f};
    /// Seconds of game time before the repeating move starts.
    float m_delay = 0.0f;
    /// Seconds of game time of one move.
    float m_Time = 1.0f;

    void reflect(engine::FieldVisitor& v) override;
    void onFirstFrame() override;
};

}  // namespace game
