#include "game/levelobjects/DisableIt.h"

#include "engine/SceneObject.h"

namespace game {

// A call still pending from an earlier showing is kept: it hides the object on its own time.
void DisableIt::onEnable() {
    schedule("DisableMe", kShownSeconds, [this] { DisableMe(); });
}

void DisableIt::DisableMe() {
    object().setActive(false);
}

}  // namespace game
