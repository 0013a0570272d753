/*
 * Applies the progress, sound and rating rules straight to the key-value store, each under its own
 * key.
 */
#include "game/play/SavedProgress.h"

#include "store/KeyValueStore.h"

namespace game {

void SavedProgress::unlockAfter(store::KeyValueStore& store, int level) {
    const int stored = store.getInt(kLevels, 0);
    // Adds one to the stored value, not to `level`: with 3 stored, finishing 3 gives 4 and
    // finishing 2 leaves 3.
    if (level >= stored) store.setInt(kLevels, stored + 1);
}

bool SavedProgress::initialiseFirstRun(store::KeyValueStore& store) {
    // The level key alone marks a first run, so later starts keep the player's sound choice.
    if (store.hasKey(kLevels)) return false;
    store.setInt(kLevels, 1);
    store.setInt(kSounds, 1);
    return true;
}

bool SavedProgress::soundOn(const store::KeyValueStore& store) {
    return store.getInt(kSounds, 0) != 0;
}

int SavedProgress::toggleSound(store::KeyValueStore& store) {
    const int next = store.getInt(kSounds, 0) == 1 ? 0 : 1;
    store.setInt(kSounds, next);
    return next;
}

bool SavedProgress::mayOfferRating(const store::KeyValueStore& store) {
    return store.getString(kRated, "false") == "false";
}

void SavedProgress::markRated(store::KeyValueStore& store) {
    store.setString(kRated, "true");
}

}  // namespace game
