#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "tween/Ease.h"

namespace game {

/// A block that pulses: on its first frame its X and Y scale jump to `KeyValue` and swing back
/// to its own scale and out again for ever (ping-pong). Z is left alone.
class ScaleObj : public engine::Component {
public:
    /// X and Y scale at the far end of the pulse; z is not used.
    engine::Vec3 KeyValue{1.0f, 1.0f, 1.0f};
    tween::Ease esaetype = tween::Ease::Linear;
    /// Seconds of game time of one half of the pulse.
    float timeee = 1.0f;

    void reflect(engine::FieldVisitor& v) override;
    void onFirstFrame() override;
};

}  // namespace game
