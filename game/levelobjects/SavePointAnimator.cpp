/*
 * Switches off its whole object on request; nothing here switches it back on.
 */
#include "game/levelobjects/SavePointAnimator.h"

#include "engine/SceneObject.h"

namespace game {

void SavePointAnimator::DisableIt() {
    object().setActive(false);
}

}  // namespace game
