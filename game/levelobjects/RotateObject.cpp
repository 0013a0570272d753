/*
 * Turns its object either by a spin worked out frame by frame or by a looping tween. onCreate
 * schedules CanRun, which picks one of the two: it sets MakeRun for the spin, or hands the swing
 * to the tween engine and leaves MakeRun alone. onUpdate looks at MakeRun only.
 */
#include "game/levelobjects/RotateObject.h"

#include <algorithm>
#include <cstring>

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "engine/Transform.h"
#include "tween/LoopMode.h"
#include "tween/Tweens.h"

namespace game {

void RotateObject::reflect(engine::FieldVisitor& v) {
    v.field("RotateOffset", RotateOffset);
    v.field("m_delay", m_delay);
    v.field("m_Time", m_Time);
    v.field("MakeRun", MakeRun);
    v.field("pingpong", pingpong);
    v.field("eastype", eastype, tween::easeNames());
}

void RotateObject::onCreate() {
    schedule("CanRun", m_delay, [this] { CanRun(); });
    // Lets the very first update spin without waiting for the scheduled call.
    if (m_delay <= 0.0f) MakeRun = true;
}

void RotateObject::CanRun() {
    if (!pingpong) {
        MakeRun = true;
        return;
    }
    engine()
        .service<tween::Tweens>()
        .rotateLocal(object(), RotateOffset, m_Time)
        .ease(eastype)
        .loop(tween::LoopMode::PingPong);
}

void RotateObject::onUpdate() {
    if (!MakeRun) return;
    // Capped at 1 so that a frame longer than a second lands on the target instead of overshooting
    // it. With a target of 10 and frames of 0.02 s, the turn goes 0, 0.2, 0.396.
    const auto share = static_cast<float>(std::min(engine().gameFrameTime(), 1.0));
    RotateMulti += (RotateOffset - RotateMulti) * share;
    // Bit for bit: a zero's sign changes the turn's bits.
    if (!turnMade_ || std::memcmp(&RotateMulti, &turnAngles_, sizeof RotateMulti) != 0) {
        turnMade_ = true;
        turnAngles_ = RotateMulti;
        turn_ = engine::quatFromEuler(RotateMulti);
    }
    // What rotate(RotateMulti, Space::Self) does, with the turn kept.
    engine::Transform& t = transform();
    t.setLocalRotation(t.localRotation() * turn_);
}

}  // namespace game
