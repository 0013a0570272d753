/*
 * Sends one object to another's position and orientation by two separate tweens of equal duration,
 * started when an object tagged Player enters.
 */
#include "game/levelobjects/AeroplaneTrigger.h"

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "tween/Tweens.h"

namespace game {

void AeroplaneTrigger::reflect(engine::FieldVisitor& v) {
    v.field("movableObj", movableObj);
    v.field("initPos", initPos);
    v.field("moveTime", moveTime);
    v.field("loop", loop, tween::loopModeNames());
}

void AeroplaneTrigger::onTriggerEnter(engine::Component& other) {
    if (!other.object().compareTag("Player")) return;
    engine::SceneObject* plane = movableObj.get();
    engine::SceneObject* goal = initPos.get();
    // Both ends are checked before either tween starts, so a missing one leaves the plane where it
    // is instead of half-started.
    if (!plane || !goal) return;
    auto& tweens = engine().service<tween::Tweens>();
    tweens.moveWorld(*plane, goal->transform().position(), moveTime).loop(loop);
    tweens.rotateTo(*plane, goal->transform().rotation(), moveTime);
}

}  // namespace game
