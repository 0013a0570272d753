/*
 * Starts one endless scale tween on the first frame and then leaves it running. With an own scale
 * of 1, KeyValue 1.2 and timeee 1, it is at 1 after one second and at 1.2 again after two.
 */
#include "game/levelobjects/ScaleObj.h"

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "tween/LoopMode.h"
#include "tween/Tweens.h"

namespace game {

void ScaleObj::reflect(engine::FieldVisitor& v) {
    v.field("KeyValue", KeyValue);
    v.field("esaetype", esaetype, tween::easeNames());
    v.field("timeee", timeee);
}

void ScaleObj::onFirstFrame() {
    engine()
        .service<tween::Tweens>()
        .scaleFrom(object(), {KeyValue.x, KeyValue.y}, timeee)
        .ease(esaetype)
        .loop(tween::LoopMode::PingPong);
}

}  // namespace game
