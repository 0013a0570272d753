// Playing, stopping, looping and one-shots on sources, over frames of real time.
#include <cmath>
#include <limits>

#include <gmock/gmock.h>

#include "AudioFixture.h"

namespace {

using testing_support::AudioFixture;

class AudioSources : public AudioFixture {};

TEST_F(AudioSources, PlaysForTheClipLengthInRealTime) {
    struct Case {
        const char* clip;
        double frameTime;  // real seconds
        double timeScale;
        int stillPlayingAfter;  // frames
        int endedAfter;         // frames
    };
    const Case cases[] = {
        {"beep_250ms", 1.0 / 60.0, 1.0, 14, 15},  // 15 frames of 1/60 s reach 0.25 s
        {"beep_250ms", 1.0 / 60.0, 0.0, 14, 15},  // a paused game still finishes the sound
        {"beep_250ms", 1.0 / 60.0, 4.0, 14, 15},  // fast game time does not shorten it
        {"beep_250ms", 0.1, 1.0, 2, 3},           // ends in the first frame past its end
        {"tone_1s", 0.5, 1.0, 1, 2},  // a long frame counts in full (game time is capped)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " at " + std::to_string(c.frameTime) + " s, scale " +
                     std::to_string(c.timeScale));
        engine_.setTimeScale(c.timeScale);
        audio::AudioSource& s = source(c.clip);
        s.play();
        EXPECT_TRUE(s.isPlaying());
        frames(c.stillPlayingAfter, c.frameTime);
        EXPECT_TRUE(s.isPlaying());
        frames(c.endedAfter - c.stillPlayingAfter, c.frameTime);
        EXPECT_FALSE(s.isPlaying());
        EXPECT_FALSE(backend().plays().back().playing);
    }
}

TEST_F(AudioSources, PlayRestartsItsOwnClipAndStopSilencesAtOnce) {
    audio::AudioSource& s = source("beep_250ms");
    s.play();
    frames(6, 0.025);
    s.play();  // at 0.15 s: replaces the first play, now ending at 0.4 s
    ASSERT_EQ(audio().voices().size(), 1u);
    EXPECT_NEAR(audio().voices()[0].endsAt, 0.4, 1e-9);
    ASSERT_EQ(backend().plays().size(), 2u);
    EXPECT_FALSE(backend().plays()[0].playing);
    EXPECT_TRUE(backend().plays()[1].playing);
    frames(9, 0.025);
    EXPECT_TRUE(s.isPlaying());
    frames(1, 0.025);
    EXPECT_FALSE(s.isPlaying());

    s.play();
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(backend().playingCount(), 0u);
    EXPECT_EQ(records_.size(), 3u);

    // Nothing to play: no clip, no one-shot clip, or a hidden source.
    auto& empty = object("Empty").addComponent<audio::AudioSource>();
    empty.play();
    empty.playOneShot(nullptr);
    s.object().setActive(false);
    s.play();
    EXPECT_FALSE(empty.isPlaying());
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(records_.size(), 3u);
}

TEST_F(AudioSources, LoopIsReadAtTheEndOfEachPass) {
    audio::AudioSource& s = source("beep_250ms");
    s.setLoop(true);
    s.play();
    frames(36);  // 0.6 s: in the third pass, which ends at 0.75 s
    EXPECT_TRUE(s.isPlaying());
    s.setLoop(false);
    frames(8);
    EXPECT_TRUE(s.isPlaying());
    frames(1);
    EXPECT_FALSE(s.isPlaying());
    ASSERT_EQ(backend().plays().size(), 1u);
    EXPECT_TRUE(backend().plays()[0].settings.loop);
    EXPECT_FALSE(backend().plays()[0].playing);

    // Turned on during a single pass: the passes go on, without a new play request.
    audio::AudioSource& late = source("beep_250ms", "Late");
    const double start = engine_.realTime();
    late.play();
    frames(6);
    late.setLoop(true);
    frames(30);
    EXPECT_TRUE(late.isPlaying());
    EXPECT_TRUE(backend().plays().back().settings.loop);
    EXPECT_EQ(records_.size(), 2u);

    // A frame longer than several passes lands in the pass that holds the new time.
    frames(1, 1.0);
    ASSERT_EQ(audio().voices().size(), 1u);
    const double now = engine_.realTime();
    EXPECT_NEAR(audio().voices()[0].endsAt, start + 0.25 * std::ceil((now - start) / 0.25), 1e-9);
    EXPECT_GT(audio().voices()[0].endsAt, now);
}

TEST_F(AudioSources, OneShotsMixOverTheOwnClipAndEachFinishes) {
    audio::AudioSource& s = source("tone_1s");
    s.setLoop(true);
    s.setVolume(0.8f);
    s.play();
    frames(6, 0.05);
    s.playOneShot(clip("beep_250ms"), 0.5f);  // 0.3 s .. 0.55 s
    frames(2, 0.05);
    s.playOneShot(clip("tone_1s"));  // 0.4 s .. 1.4 s, over the first one
    ASSERT_EQ(audio().voices().size(), 3u);

    ASSERT_EQ(records_.size(), 3u);
    EXPECT_FALSE(records_[0].oneShot);
    EXPECT_TRUE(records_[1].oneShot);
    EXPECT_EQ(records_[1].clip->path(), "audio/beep_250ms.wav");
    EXPECT_NEAR(records_[1].gameTime, 0.3, 1e-9);
    EXPECT_TRUE(records_[2].oneShot);
    EXPECT_EQ(records_[2].source, &s);
    EXPECT_NEAR(records_[2].gameTime, 0.4, 1e-9);
    // One-shots never loop, and scale the source's volume.
    EXPECT_FALSE(backend().plays()[1].settings.loop);
    EXPECT_FALSE(backend().plays()[2].settings.loop);
    EXPECT_FLOAT_EQ(backend().plays()[1].settings.volume, 0.4f);

    s.setVolume(0.5f);  // heard at once by all three
    EXPECT_FLOAT_EQ(backend().plays()[0].settings.volume, 0.5f);
    EXPECT_FLOAT_EQ(backend().plays()[1].settings.volume, 0.25f);
    EXPECT_FLOAT_EQ(backend().plays()[2].settings.volume, 0.5f);

    frames(3, 0.05);
    EXPECT_FALSE(backend().plays()[1].playing);
    EXPECT_TRUE(backend().plays()[2].playing);
    frames(17, 0.05);
    EXPECT_FALSE(backend().plays()[2].playing);
    ASSERT_EQ(audio().voices().size(), 1u);
    EXPECT_FALSE(audio().voices()[0].oneShot);

    // The own clip stopping its loop leaves later one-shots alone.
    s.setLoop(false);
    s.playOneShot(clip("beep_250ms"));
    frames(30, 0.05);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(records_.size(), 4u);
}

TEST_F(AudioSources, AOneShotIgnoresTheLoopFlag) {
    audio::AudioSource& s = source("tone_1s");
    s.setLoop(true);
    s.playOneShot(clip("beep_250ms"));
    EXPECT_TRUE(s.isPlaying());
    frames(15);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(audio().voices().empty());
}

TEST_F(AudioSources, ListenerVolumeZeroStillPlaysAndReports) {
    audio().setListenerVolume(0.0f);
    EXPECT_FLOAT_EQ(backend().listenerVolume(), 0.0f);
    audio::AudioSource& s = source("beep_250ms");
    s.play();
    s.playOneShot(clip("tone_1s"));
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(records_.size(), 2u);
    EXPECT_EQ(backend().plays().size(), 2u);

    const struct {
        float set;
        float heard;
    } cases[] = {{0.25f, 0.25f},
                 {2.0f, 1.0f},
                 {-1.0f, 0.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& c : cases) {
        audio().setListenerVolume(c.set);
        EXPECT_FLOAT_EQ(audio().listenerVolume(), c.heard) << c.set;
    }
    // A backend set later (the window build's) starts at the volume already chosen.
    audio().setListenerVolume(0.25f);
    audio().setBackend(std::make_unique<audio::NullAudioBackend>());
    EXPECT_FLOAT_EQ(backend().listenerVolume(), 0.25f);
}

TEST_F(AudioSources, AFlaggedSourceRemovesItsObjectWhenAllItPlaysHasEnded) {
    // A sound made at run time: its own object, clip and distances, played once.
    engine::SceneObject& landing = object("LandingSound");
    auto& s = landing.addComponent<audio::AudioSource>();
    s.setClip(clip("beep_250ms"));
    s.setMinDistance(5.0f);
    s.setMaxDistance(50.0f);
    s.setRemoveObjectWhenDone(true);
    s.play();
    s.playOneShot(clip("tone_1s"));
    const engine::Ref<engine::SceneObject> ref(landing);
    EXPECT_FLOAT_EQ(backend().plays()[0].settings.maxDistance, 50.0f);
    frames(15);  // the own clip ended, the one-shot plays on
    EXPECT_TRUE(ref);
    frames(44);
    EXPECT_TRUE(ref);
    frames(1);
    EXPECT_FALSE(ref);

    // Stopping counts as ending; a flagged source that never played stays.
    audio::AudioSource& stopped = source("tone_1s", "Stopped");
    stopped.setRemoveObjectWhenDone(true);
    const engine::Ref<engine::SceneObject> stoppedRef(stopped.object());
    audio::AudioSource& idle = source("tone_1s", "Idle");
    idle.setRemoveObjectWhenDone(true);
    const engine::Ref<engine::SceneObject> idleRef(idle.object());
    stopped.play();
    stopped.stop();
    frames(1);
    EXPECT_FALSE(stoppedRef);
    EXPECT_TRUE(idleRef);
}

TEST_F(AudioSources, SpatialVoicesTellTheBackendTheirDistanceFromTheListener) {
    audio::AudioSource& placed = source("tone_1s", "Placed");
    placed.setSpatial(true);
    placed.setLoop(true);
    placed.transform().setPosition({3, 0, 4});
    audio::AudioSource& flat = source("tone_1s", "Flat");
    flat.transform().setPosition({30, 0, 40});

    placed.play();  // no listener yet: heard as if at it
    EXPECT_FLOAT_EQ(backend().plays()[0].settings.distance, 0.0f);

    audio().setListenerPosition(engine::Vec3{0, 0, 0});
    placed.playOneShot(clip("tone_1s"));
    flat.play();
    EXPECT_FLOAT_EQ(backend().plays()[1].settings.distance, 5.0f);
    EXPECT_FLOAT_EQ(backend().plays()[2].settings.distance, 0.0f);

    // Moving the source or the listener reaches every voice still playing, in the frame step.
    placed.transform().setPosition({6, 0, 8});
    EXPECT_FLOAT_EQ(backend().plays()[1].settings.distance, 5.0f);
    frames(1);
    EXPECT_FLOAT_EQ(backend().plays()[0].settings.distance, 10.0f);
    EXPECT_FLOAT_EQ(backend().plays()[1].settings.distance, 10.0f);
    audio().setListenerPosition(engine::Vec3{6, 0, 0});
    frames(1);
    EXPECT_FLOAT_EQ(backend().plays()[0].settings.distance, 8.0f);
    EXPECT_FLOAT_EQ(backend().plays()[2].settings.distance, 0.0f);

    // A loop turned on during a single pass restarts on the backend where the source is now.
    audio::AudioSource& late = source("beep_250ms", "Late");
    late.setSpatial(true);
    late.transform().setPosition({6, 0, 3});
    late.play();
    late.setLoop(true);
    frames(15);
    EXPECT_TRUE(backend().plays().back().settings.loop);
    EXPECT_FLOAT_EQ(backend().plays().back().settings.distance, 3.0f);
}

TEST_F(AudioSources, SpatialVoicesArePannedAcrossTheListenersViewAsItTurns) {
    audio().setListenerPosition(engine::Vec3{0, 0, 0});
    const struct {
        const char* name;
        engine::Vec3 at;
        bool spatial;
        float pan, panTurned;  // listener's right +x, then -z (facing +x)
    } cases[] = {
        {"Right", {4, 0, 0}, true, 1.0f, 0.0f},
        {"LeftAhead", {-3, 0, 3}, true, -0.70710677f, -0.70710677f},
        {"Ahead", {0, 0, 5}, true, 0.0f, -1.0f},
        {"AtTheListener", {0, 0, 0}, true, 0.0f, 0.0f},
        {"Flat", {5, 0, 0}, false, 0.0f, 0.0f},  // interface and music sounds
    };
    for (const auto& c : cases) {
        audio::AudioSource& s = source("tone_1s", c.name);
        s.setSpatial(c.spatial);
        s.setLoop(true);
        s.transform().setPosition(c.at);
        s.play();
    }
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NEAR(backend().plays()[i].settings.pan, cases[i].pan, 1e-6f) << cases[i].name;
    audio().setListenerRight({0, 0, -1});
    frames(1);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NEAR(backend().plays()[i].settings.pan, cases[i].panTurned, 1e-6f)
            << cases[i].name;
}

TEST_F(AudioSources, ASourceDestroyedWhilePlayingEndsQuietly) {
    audio::AudioSource& s = source("tone_1s");
    s.setLoop(true);
    s.play();
    s.playOneShot(clip("beep_250ms"));
    engine_.destroy(s.object());
    EXPECT_EQ(backend().playingCount(), 0u);
    EXPECT_TRUE(audio().voices().empty());
    frames(90);
    EXPECT_TRUE(lines_.empty());
    EXPECT_EQ(records_.size(), 2u);
}

}  // namespace
