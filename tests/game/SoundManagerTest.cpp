// The sound manager: each operation's one-shot, its source and its log line.
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/Engine.h"
#include "engine/StateValues.h"
#include "game/GameModule.h"
#include "game/audio/SoundManager.h"
#include "platform/audio/AudioFixture.h"

namespace {

using game::SoundManager;
using Clip = SoundManager::Clip;
using Source = engine::Ref<audio::AudioSource>;

// Runs the tests on the SoundManager that the scene brings with it. The log is cleared after the
// first frame, so lines written while starting up do not count. Play records are not cleared here;
// a test that counts them clears them itself.
class SoundManagerTest : public testing_support::AudioFixture {
protected:
    SoundManagerTest() {
        game::installGame(engine_, values_);
        engine_.startScene("sound_manager");
        frames(1);
        lines_.clear();
    }

    // Needs a living instance, as the reference is followed unchecked. The last test, where the
    // instance goes away, reads SoundManager::instance directly instead.
    SoundManager& sounds() { return *SoundManager::instance; }
    // Calls the operation by its registered name and without arguments, so the spellings in the
    // table below must match the registry exactly.
    void run(const std::string& operation) {
        const auto* type = engine_.registry().find("SoundManager");
        type->operation(operation)->invoke(sounds(), {});
    }

    engine::StateValues values_;
};

// Source and clip are pointers to members, applied to the current manager when a case is checked.
// The table can therefore be written without touching a live object.
struct OperationCase {
    const char* operation;
    Source SoundManager::*source;
    Clip SoundManager::*clip;
    const char* logLine;  // none: nullptr
};

TEST_F(SoundManagerTest, EachOperationPlaysItsClipOnceOnItsSourceThenLogs) {
    const std::vector<OperationCase> cases = {
        {"PlayButtonClickSound", &SoundManager::audioSrc, &SoundManager::buttonClip,
         "playing button click sound"},
        {"PlayLevelFailSound", &SoundManager::playAreaScr, &SoundManager::failClip,
         "playing level failed sound"},
        {"PlayLevelpreFailSound", &SoundManager::audio2Src, &SoundManager::fail2Clip,
         "playing level failed sound"},
        {"PlayLevelCompleteSound", &SoundManager::playAreaScr, &SoundManager::winClip,
         "playing level complete sound"},
        {"PlayLevelComplete2Sound", &SoundManager::audioSrc, &SoundManager::starClip,
         "playing level complete sound"},
        {"PlayCoinSound", &SoundManager::audioSrc, &SoundManager::coinClip, nullptr},
        {"PlayBoosterSound", &SoundManager::audioSrc, &SoundManager::boosterClip, nullptr},
        {"PlayStarSound", &SoundManager::audioSrc, &SoundManager::starClip, nullptr},
        {"PlayBonusCoundDownSound", &SoundManager::audioSrc, &SoundManager::countDownClip, nullptr},
        {"PlayBonusCoundDownEndSound", &SoundManager::audioSrc, &SoundManager::coundDownEndClip,
         nullptr},
        {"PlayCheckpointSound", &SoundManager::audioSrc, &SoundManager::checkPointClip, nullptr},
        {"PlayCoinCounterSound", &SoundManager::audioSrc, &SoundManager::coinCounterClip, nullptr},
        {"PlayLoadingSound", &SoundManager::audioSrc, &SoundManager::loadingClip, nullptr},
    };
    for (const float volume : {1.0f, 0.0f}) {  // switched off: the same plays and lines
        audio().setListenerVolume(volume);
        for (const OperationCase& c : cases) {
            records_.clear();
            lines_.clear();
            run(c.operation);
            // An ASSERT, because records_[0] is read next and would not exist if nothing had
            // played.
            ASSERT_EQ(records_.size(), 1u) << c.operation;
            EXPECT_EQ(records_[0].source.get(), (sounds().*c.source).get()) << c.operation;
            EXPECT_EQ(records_[0].clip, sounds().*c.clip) << c.operation;
            EXPECT_TRUE(records_[0].oneShot) << c.operation;
            if (c.logLine) {
                // ElementsAre accepts exactly this one line, so an extra line fails as well as a
                // missing one.
                EXPECT_THAT(lines_, ::testing::ElementsAre(c.logLine)) << c.operation;
            } else {
                EXPECT_TRUE(lines_.empty()) << c.operation;
            }
        }
    }
}

TEST_F(SoundManagerTest, OneShotsOnOneSourceOverlap) {
    run("PlayButtonClickSound");
    run("PlayButtonClickSound");
    frames(6);  // 0.1 s: both 0.25 s beeps still playing over the main source's own clip
    std::size_t beeps = 0;
    // The main source's own clip is a voice too, so the count takes one-shots of the button clip
    // alone.
    for (const auto& voice : audio().voices())
        if (voice.oneShot && voice.clip == sounds().buttonClip) ++beeps;
    EXPECT_EQ(beeps, 2u);
}

TEST_F(SoundManagerTest, LevelComplete2StopsTheMainSourceRepeatingButNotLaterOneShots) {
    ASSERT_TRUE(sounds().audioSrc->loop());
    ASSERT_TRUE(sounds().audioSrc->isPlaying());
    run("PlayLevelComplete2Sound");
    EXPECT_FALSE(sounds().audioSrc->loop());
    // At 60 frames a second this is 1.5 s. The wait is needed because ending the loop lets the
    // current pass of the clip play out.
    frames(90);  // the 1 s own clip and the star one-shot have ended
    EXPECT_FALSE(sounds().audioSrc->isPlaying());
    // Drops the record of the star one-shot, so that the count below is the coin's alone.
    records_.clear();
    run("PlayCoinSound");
    EXPECT_EQ(records_.size(), 1u);
    // The source's own clip has ended, so a one-shot by itself is enough to make the source count
    // as playing.
    EXPECT_TRUE(sounds().audioSrc->isPlaying());
}

TEST_F(SoundManagerTest, TheLastCreatedWinsAndAnUnloadedOneReadsNone) {
    SoundManager* first = SoundManager::instance.get();
    ASSERT_NE(first, nullptr);
    // Adding the component replaces the instance at once, with no frame in between.
    auto& second = object("Another").addComponent<SoundManager>();
    EXPECT_EQ(SoundManager::instance.get(), &second);
    engine_.destroy(second.object());
    // There is no falling back to the first manager: once the latest is destroyed the instance
    // reads as none, and loading another scene leaves it so.
    EXPECT_EQ(SoundManager::instance, nullptr);
    engine_.loadScene("lifecycle_b");
    frames(1);
    EXPECT_EQ(SoundManager::instance, nullptr);
}

}  // namespace
