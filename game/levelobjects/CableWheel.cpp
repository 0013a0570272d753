/*
 * Pushes a list of bodies upward when an object tagged Player enters, passing over empty
 * references.
 */
#include "game/levelobjects/CableWheel.h"

#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "physics/ForceMode.h"
#include "physics/Rigidbody.h"

namespace game {

void CableWheel::reflect(engine::FieldVisitor& v) {
    v.field("myBodies", myBodies);
}

void CableWheel::onTriggerEnter(engine::Component& other) {
    if (!other.object().compareTag("Player")) return;
    // The kinematic state is left alone here, so a body has to be dynamic already to be thrown.
    for (const auto& ref : myBodies)
        if (physics::Rigidbody* body = ref.get())
            body->addRelativeForce({0.0f, kThrowSpeed, 0.0f}, physics::ForceMode::VelocityChange);
}

}  // namespace game
