#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "tween/Ease.h"

namespace game {

/// A blade that spins, or a part that swings to and fro, after a delay.
///
/// The spin turns the object every frame by `RotateMulti` degrees about its own axes, and
/// `RotateMulti` closes in on `RotateOffset` by the frame time's share of the gap: it starts at
/// rest and its speed follows the frame rate. The swing is a ping-pong rotate to `RotateOffset`.
/// With `pingpong` set and no delay both run on the same rotation.
class RotateObject : public engine::Component {
public:
    /// Spin: the per-frame turn it approaches, Euler degrees. Swing: the target local angles.
    engine::Vec3 RotateOffset{0.0f, 0.0f, 0.0f};
    /// Seconds of game time before the motion starts.
    float m_delay = 0.0f;
    /// Seconds of game time of one swing.
    float m_Time = 1.0f;
    /// The spin is running.
    bool MakeRun = false;
    /// Swing with the tween engine instead of spinning.
    bool pingpong = false;
    tween::Ease eastype = tween::Ease::Linear;

    void reflect(engine::FieldVisitor& v) override;
    void onCreate() override;
    void onUpdate() override;

    /// Starts the spin, or with `pingpong` the swing.
    void CanRun();

private:
    /// The current per-frame turn of the spin, Euler degrees.
    engine::Vec3 RotateMulti{0.0f, 0.0f, 0.0f};
    /// RotateMulti as a turn, and the angles it was made of: once the spin has reached its
    /// speed the angles stay the same, and the sines need not be taken again every frame.
    engine::Vec3 turnAngles_{0.0f, 0.0f, 0.0f};
    engine::Quat turn_{1.0f, 0.0f, 0.0f, 0.0f};
    bool turnMade_ = false;
};

}  // namespace game
