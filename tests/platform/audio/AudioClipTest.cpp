// Sound clips loaded by path, and sources set up from a scene file.
#include <gmock/gmock.h>

#include "AudioFixture.h"
#include "engine/Asset.h"
#include "engine/ContentError.h"

namespace {

using testing_support::AudioFixture;

class AudioClips : public AudioFixture {};

TEST_F(AudioClips, LengthComesFromSampleRateChannelsAndSampleSize) {
    struct Case {
        const char* path;
        double seconds;
    };
    // For the stereo file, 16000 frames a second at 4 bytes each make 64000 bytes a second, so 0.1
    // s is 6400 bytes of samples. Leaving out the channel count would give 0.2 s instead.
    const Case cases[] = {
        {"audio/beep_250ms.wav", 0.25},     // 8 kHz, mono, 8-bit
        {"audio/tone_1s.wav", 1.0},         // 8 kHz, mono, 8-bit
        {"audio/stereo16_100ms.wav", 0.1},  // 16 kHz, stereo, 16-bit: 4 bytes a frame
        {"audio/music_2s.ogg", 2.0},        // Ogg Vorbis, 44.1 kHz stereo: streamed
    };
    for (const Case& c : cases) {
        const auto clip = engine_.assets().load<audio::AudioClip>(c.path);
        ASSERT_TRUE(clip) << c.path;
        EXPECT_EQ(clip->path(), c.path);
        EXPECT_NEAR(clip->length(), c.seconds, 1e-9) << c.path;
        // Whether a clip is streamed goes with its format here: the Ogg file is, the WAV files are
        // not.
        EXPECT_EQ(clip->streamed(), std::string(c.path).ends_with(".ogg")) << c.path;
    }
}

TEST_F(AudioClips, AFileThatIsNotASoundOrIsCutShortIsAnAssetErrorNamingIt) {
    struct Case {
        const char* path;
        const char* why;
    };
    const Case cases[] = {
        {"audio/not_a_sound.wav", "is not a sound file"},
        {"audio/cut_short.wav", "is cut short"},  // the samples stop before the header's count
        {"audio/cut_short.ogg", "is cut short"},  // no last page
        {"audio/missing.ogg", "no file"},
    };
    // Each message must hold both the path and the cause, so a bad file can be found from the
    // error alone.
    for (const Case& c : cases) {
        try {
            engine_.assets().load<audio::AudioClip>(c.path);
            ADD_FAILURE() << c.path << " loaded";
        } catch (const engine::AssetError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.path)) << c.path;
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.why)) << c.path;
        }
    }
}

// Loaded through a prefab, the failure surfaces as a ContentError instead of an AssetError, and
// the sound's own path must survive in its message.
TEST_F(AudioClips, ASceneNamingABrokenSoundIsAContentErrorNamingTheFile) {
    try {
        engine_.instantiatePrefab("audio/broken_clip");
        ADD_FAILURE() << "the prefab loaded";
    } catch (const engine::ContentError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("audio/cut_short.ogg"));
    }
}

TEST_F(AudioClips, SceneFileSetsClipsByPathAndPlayOnStartPlaysOnlyThoseFlagged) {
    engine::SceneObject& car = engine_.instantiatePrefab("audio/sources");
    auto* motor = car.find("Engine")->getComponent<audio::AudioSource>();
    auto* horn = car.find("Horn")->getComponent<audio::AudioSource>();
    ASSERT_TRUE(motor && horn);
    EXPECT_EQ(horn->clip()->path(), "audio/beep_250ms.wav");
    EXPECT_FALSE(horn->isPlaying());

    // No frame has run yet, so play on start takes effect within instantiatePrefab itself.
    EXPECT_TRUE(motor->isPlaying());
    // Horn has a clip as well but is not flagged, so a second play here would mean the flag was
    // ignored.
    ASSERT_EQ(backend().plays().size(), 1u);
    const auto& play = backend().plays()[0];
    EXPECT_EQ(play.clip, "audio/tone_1s.wav");
    // The test sets none of these values; they have to come from the prefab and reach the backend
    // with the play.
    EXPECT_TRUE(play.settings.loop);
    EXPECT_FLOAT_EQ(play.settings.volume, 0.5f);
    EXPECT_FLOAT_EQ(play.settings.minDistance, 2.0f);
    EXPECT_FLOAT_EQ(play.settings.maxDistance, 40.0f);
    ASSERT_EQ(records_.size(), 1u);
    EXPECT_EQ(records_[0].source, motor);
    // Play on start is reported to listeners as the source's own clip, like a call to play().
    EXPECT_FALSE(records_[0].oneShot);

    // Only the first activation plays: hiding silences, showing again does not replay.
    car.setActive(false);
    EXPECT_FALSE(motor->isPlaying());
    car.setActive(true);
    EXPECT_FALSE(motor->isPlaying());
    // The unchanged count rules out a replay that was requested and then ended at once, which
    // isPlaying() alone would not show.
    EXPECT_EQ(records_.size(), 1u);
}

}  // namespace
