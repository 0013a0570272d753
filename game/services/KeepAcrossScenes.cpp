/*
 * Asks the engine at creation to carry the object across loads.
 */
#include "game/services/KeepAcrossScenes.h"

#include "engine/Engine.h"

namespace game {

void KeepAcrossScenes::onCreate() {
    engine().keepAcrossLoads(object());
}

}  // namespace game
