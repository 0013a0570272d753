#pragma once

#include <string_view>

namespace store {
class KeyValueStore;
}

namespace game {

/// The keys of the player's saved progress and settings, and the rules that read and write
/// them. Nothing here caches a value: each rule reads the store at the moment it runs.
class SavedProgress {
public:
    SavedProgress() = delete;

    /// Highest unlocked level number (int, 0 when missing; 1 after the first run).
    static constexpr std::string_view kLevels = "qemlevels";
    /// Sound switch (int): 0 off, anything else on; 0 when missing.
    static constexpr std::string_view kSounds = "qemsounds";
    /// "true" once the player answered the rate prompt (text, "false" when missing).
    static constexpr std::string_view kRated = "IsRated";
    /// Steering style of the on-screen controls (int): 0 arrows, 1 steering wheel.
    static constexpr std::string_view kControlType = "controlType";

    /// After completing or skipping `level`: raises the highest unlocked level by one when
    /// `level` is at least the stored value; replaying an earlier level changes nothing.
    static void unlockAfter(store::KeyValueStore& store, int level);
    /// On the menu's start: when no progress is stored yet, stores level 1 unlocked and sound on,
    /// in that order. Returns whether it did.
    static bool initialiseFirstRun(store::KeyValueStore& store);
    static bool soundOn(const store::KeyValueStore& store);
    /// The sound toggle: stores 0 when the stored value is exactly 1, else 1. Returns the new
    /// value.
    static int toggleSound(store::KeyValueStore& store);
    /// The rate prompt may open only while the stored answer is exactly "false".
    static bool mayOfferRating(const store::KeyValueStore& store);
    static void markRated(store::KeyValueStore& store);
};

}  // namespace game
