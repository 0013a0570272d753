/*
 * Works out one target on the first frame and gives the tween engine a single move towards it.
 */
#include "game/levelobjects/moveObj.h"

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "tween/Tweens.h"

namespace game {

void moveObj::reflect(engine::FieldVisitor& v) {
    v.field("Eastyp", Eastyp, tween::easeNames());
    v.field("Looptyp", Looptyp, tween::loopModeNames());
    v.field("FromPos", FromPos);
    v.field("ypos", ypos);
    v.field("PosOffset", PosOffset);
    v.field("m_delay", m_delay);
    v.field("m_Time", m_Time);
}

void moveObj::onFirstFrame() {
    auto& tweens = engine().service<tween::Tweens>();
    // With here at (1, 2, 3) and PosOffset (0, 5, 0), FromPos goes to (1, 7, 3). Without it, a
    // ypos of 4 goes to height 6, and a ypos of 0 goes to (0, 5, 0) itself.
    const engine::Vec3 here = transform().localPosition();
    if (FromPos) {
        // This branch returns early, so m_delay, Eastyp and Looptyp have no effect on it.
        tweens.moveLocal(object(), here + PosOffset, m_Time);
        return;
    }
    // A height moves along Y alone; without one, PosOffset is where the object goes.
    tween::TweenHandle move =
        ypos != 0.0f ? tweens.moveLocal(object(), tween::Axis::Y, here.y + ypos, m_Time)
                     : tweens.moveLocal(object(), PosOffset, m_Time);
    move.delay(m_delay).ease(Eastyp).loop(Looptyp);
}

}  // namespace game
