// The saved progress rules over a real store in a temporary directory.
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "game/play/GamePrefs.h"
#include "game/play/SavedProgress.h"
#include "store/KeyValueStore.h"
#include "support/EngineFixture.h"

namespace {

using game::SavedProgress;

// Opens the engine's own store on an empty directory, so a test starts with no saved keys.
class SavedProgressTest : public testing_support::EngineFixture {
protected:
    SavedProgressTest() : store_(engine_.service<store::KeyValueStore>()) {
        // Process id and test name keep tests in parallel processes out of each other's files. The
        // directory is cleared before the store opens it, since a reused process id could find old
        // files there.
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("saved-progress-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        store_.open(dir_);
    }
    ~SavedProgressTest() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;
    store::KeyValueStore& store_;
};

TEST_F(SavedProgressTest, FirstRunUnlocksLevelOneAndSwitchesSoundOnOnce) {
    EXPECT_FALSE(SavedProgress::soundOn(store_));
    EXPECT_TRUE(SavedProgress::initialiseFirstRun(store_));
    EXPECT_EQ(store_.getInt(SavedProgress::kLevels), 1);
    EXPECT_TRUE(SavedProgress::soundOn(store_));
    store_.setInt(SavedProgress::kLevels, 7);
    // A level count is present now, so the second call returns false and must leave the 7 alone
    // rather than reset it to 1.
    EXPECT_FALSE(SavedProgress::initialiseFirstRun(store_));
    EXPECT_EQ(store_.getInt(SavedProgress::kLevels), 7);
}

TEST_F(SavedProgressTest, PresentProgressWithoutSoundKeyLeavesSoundOff) {
    store_.setInt(SavedProgress::kLevels, 3);
    // The level key is enough to rule out a first run. The sound key is not filled in afterwards,
    // and a missing one reads as off.
    EXPECT_FALSE(SavedProgress::initialiseFirstRun(store_));
    EXPECT_FALSE(store_.hasKey(SavedProgress::kSounds));
    EXPECT_FALSE(SavedProgress::soundOn(store_));
}

TEST_F(SavedProgressTest, UnlockRaisesByOneOnlyFromTheHighestLevel) {
    struct Step {
        int completed;
        int storedAfter;
    };
    // From 5: completing 5 stores 6, replaying 3 leaves 6, completing 9 (a skip past the
    // highest) stores 7, not 10.
    store_.setInt(SavedProgress::kLevels, 5);
    // The steps share one store, so their order matters: the last completes 7, the stored highest
    // by then, and gives 8.
    for (const Step s : {Step{5, 6}, Step{3, 6}, Step{9, 7}, Step{7, 8}}) {
        SavedProgress::unlockAfter(store_, s.completed);
        EXPECT_EQ(store_.getInt(SavedProgress::kLevels), s.storedAfter) << s.completed;
    }
}

TEST_F(SavedProgressTest, SoundToggleWritesZeroOnlyFromExactlyOne) {
    struct Case {
        int stored;
        int written;
    };
    // 2 and -1 become 1, so the toggle does not treat other non-zero values as on.
    for (const Case c : {Case{1, 0}, Case{0, 1}, Case{2, 1}, Case{-1, 1}}) {
        store_.setInt(SavedProgress::kSounds, c.stored);
        EXPECT_EQ(SavedProgress::toggleSound(store_), c.written) << c.stored;
        EXPECT_EQ(store_.getInt(SavedProgress::kSounds), c.written);
    }
}

TEST_F(SavedProgressTest, RatePromptOnlyWhileTheAnswerIsExactlyFalse) {
    EXPECT_TRUE(SavedProgress::mayOfferRating(store_));
    // A missing key allows the prompt, but a stored empty string refuses it, and the match is
    // case-sensitive.
    for (const char* stored : {"true", "False", "", "yes"}) {
        store_.setString(SavedProgress::kRated, stored);
        EXPECT_FALSE(SavedProgress::mayOfferRating(store_)) << stored;
    }
    store_.setString(SavedProgress::kRated, "false");
    EXPECT_TRUE(SavedProgress::mayOfferRating(store_));
    SavedProgress::markRated(store_);
    EXPECT_EQ(store_.getString(SavedProgress::kRated), "true");
}

// GamePrefs is handed no store, so crossing its calls with direct ones shows that both reach the
// same key.
TEST_F(SavedProgressTest, ControlTypeIndexReadsAndWritesTheStore) {
    EXPECT_EQ(game::GamePrefs::ControlTypeIndex(), 0);
    game::GamePrefs::setControlTypeIndex(1);
    EXPECT_EQ(store_.getInt(SavedProgress::kControlType), 1);
    store_.setInt(SavedProgress::kControlType, 2);
    EXPECT_EQ(game::GamePrefs::ControlTypeIndex(), 2);
}

}  // namespace
