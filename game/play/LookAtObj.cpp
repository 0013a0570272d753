/*
 * Turns to the target, then steps back 0.01 units each frame, so 100 frames add 1 unit.
 */
#include "game/play/LookAtObj.h"

#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"

namespace game {

void LookAtObj::reflect(engine::FieldVisitor& v) {
    v.field("MyTarget", MyTarget);
}

void LookAtObj::onUpdate() {
    engine::SceneObject* target = MyTarget.get();
    if (!target) return;
    transform().lookAt(target->transform());
    transform().translate({0.0f, 0.0f, -kBackOffPerFrame});
}

}  // namespace game
