/*
 * Reads and writes the steering setting directly in the running engine's store, so a change shows
 * at the next read.
 */
#include "game/play/GamePrefs.h"

#include "engine/Engine.h"
#include "game/play/SavedProgress.h"
#include "store/KeyValueStore.h"

namespace game {

namespace {

store::KeyValueStore& currentStore() {
    // Static accessors have no component to ask, so an engine must be current.
    return engine::Engine::current()->service<store::KeyValueStore>();
}

}  // namespace

int GamePrefs::ControlTypeIndex() {
    return currentStore().getInt(SavedProgress::kControlType, 0);
}

void GamePrefs::setControlTypeIndex(int index) {
    currentStore().setInt(SavedProgress::kControlType, index);
}

}  // namespace game
