/*
 * Frees and throws a list of bodies when an object tagged Player enters; empty references are
 * skipped and the rest still fly.
 */
#include "game/levelobjects/BallsTrig.h"

#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "physics/ForceMode.h"
#include "physics/Rigidbody.h"

namespace game {

void BallsTrig::reflect(engine::FieldVisitor& v) {
    v.field("mrigid", mrigid);
}

void BallsTrig::onTriggerEnter(engine::Component& other) {
    if (!other.object().compareTag("Player")) return;
    for (const auto& ref : mrigid) {
        physics::Rigidbody* body = ref.get();
        if (!body) continue;
        // Must come before the push, because a kinematic body ignores forces.
        body->setKinematic(false);
        body->addRelativeForce({0.0f, kThrowSpeed, 0.0f}, physics::ForceMode::VelocityChange);
    }
}

}  // namespace game
