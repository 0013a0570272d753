/*
 * Offers two named actions on one shared reference, and each does nothing when that reference is
 * empty.
 */
#include "game/levelobjects/finishHandler.h"

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "tween/Tweens.h"

namespace game {

void finishHandler::reflect(engine::FieldVisitor& v) {
    v.field("finishParticles", finishParticles);
}

void finishHandler::ShowParticels() {
    if (engine::SceneObject* effect = finishParticles.get()) effect->setActive(true);
}

void finishHandler::openGates() {
    engine::SceneObject* gate = finishParticles.get();
    if (!gate) return;
    // Measured from the height at the time of the call: a gate at 3 goes to 53, and one called
    // again at 20 goes to 70.
    const float top = gate->transform().localPosition().y + kGateLift;
    engine().service<tween::Tweens>().moveLocal(*gate, tween::Axis::Y, top, kGateSeconds);
}

}  // namespace game
