/*
 * Resets the local position of a referenced body's object once, and does nothing if the reference
 * is empty.
 */
#include "game/levelobjects/myrigids.h"

#include "engine/FieldVisitor.h"
#include "engine/Transform.h"
#include "physics/Rigidbody.h"

namespace game {

void myrigids::reflect(engine::FieldVisitor& v) {
    v.field("Mrigid", Mrigid);
}

void myrigids::onFirstFrame() {
    // Only the position is set; rotation and scale stay as they were.
    if (physics::Rigidbody* body = Mrigid.get()) body->transform().setLocalPosition({0, 0, 0});
}

}  // namespace game
