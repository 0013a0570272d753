// The SDL_mixer backend on SDL's dummy audio device: voices on channels, volumes and distance,
// late calls for voices whose channel went to another, clip conversion, music on the music
// stream, clips that fail when played, and a missing device.
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>

#include <SDL_mixer.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include "audio/AudioClip.h"
#include "audio/MixerAudioBackend.h"
#include "engine/Engine.h"

namespace {

using audio::AudioClip;
using audio::MixerAudioBackend;
using audio::VoiceSettings;

constexpr int kRate = 8000;  // Hz, of the clips the tests write

void putLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

/// Writes `seconds` of 8-bit mono silence as a WAV file.
void writeSilence(const std::filesystem::path& file, double seconds) {
    const auto samples = static_cast<std::uint32_t>(seconds * kRate);
    std::ofstream out(file, std::ios::binary);
    out << "RIFF";
    putLittleEndian(out, 36 + samples, 4);
    out << "WAVEfmt ";
    putLittleEndian(out, 16, 4);
    putLittleEndian(out, 1, 2);  // PCM
    putLittleEndian(out, 1, 2);  // mono
    putLittleEndian(out, kRate, 4);
    putLittleEndian(out, kRate, 4);  // bytes per second
    putLittleEndian(out, 1, 2);      // bytes per frame
    putLittleEndian(out, 8, 2);      // bits per sample
    out << "data";
    putLittleEndian(out, samples, 4);
    for (std::uint32_t i = 0; i < samples; ++i) out.put(static_cast<char>(0x80));
}

/// Bytes a clip of `seconds` takes once converted to the device's 44.1 kHz 16-bit stereo.
std::uint32_t deviceBytes(double seconds) {
    return static_cast<std::uint32_t>(seconds * 44100) * 4;
}

class MixerBackend : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // ctest sets it; this lets the program run by hand too.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        dir_ = std::filesystem::temp_directory_path() /
               ("mixer-backend-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }

    /// A clip of silence, owned like the model's clips.
    static std::shared_ptr<AudioClip> clip(const std::string& name, double seconds) {
        const auto file = dir_ / (name + ".wav");
        if (!std::filesystem::exists(file)) writeSilence(file, seconds);
        return std::make_shared<AudioClip>(file, seconds);
    }

    static VoiceSettings at(float volume, bool loop = false) {
        VoiceSettings s;
        s.volume = volume;
        s.loop = loop;
        return s;
    }

    int playing(audio::VoiceId voice) const {
        const int channel = backend_.channelOf(voice);
        return channel < 0 ? 0 : Mix_Playing(channel);
    }
    int heardVolume(audio::VoiceId voice) const {
        return Mix_Volume(backend_.channelOf(voice), -1);
    }

    static inline std::filesystem::path dir_;
    MixerAudioBackend backend_;
};

TEST(MixerAttenuation, FallsInAStraightLineFromTheMinimumToTheMaximumDistance) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float distance, min, max, heard;
    } cases[] = {
        {0.0f, 5.0f, 20.0f, 1.0f},    // at the listener
        {5.0f, 5.0f, 20.0f, 1.0f},    // full up to the minimum
        {12.5f, 5.0f, 20.0f, 0.5f},   // halfway
        {17.0f, 5.0f, 20.0f, 0.2f},   // linear, not by the inverse square
        {20.0f, 5.0f, 20.0f, 0.0f},   // silent at the maximum
        {900.0f, 5.0f, 20.0f, 0.0f},  // and beyond
        {3.0f, 5.0f, 5.0f, 1.0f},     // no range: full inside, no division by zero
        {6.0f, 5.0f, 5.0f, 0.0f},     // and silent outside
        {nan, 5.0f, 20.0f, 1.0f},     // a broken position never reaches the mixer as NaN
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(MixerAudioBackend::attenuation(c.distance, c.min, c.max), c.heard)
            << c.distance << " in " << c.min << ".." << c.max;
}

TEST(MixerPan, AheadIsFullInBothEarsAndASideStillReachesTheOther) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto ahead = MixerAudioBackend::panGains(0.0f);
    EXPECT_FLOAT_EQ(ahead.left, 1.0f);
    EXPECT_FLOAT_EQ(ahead.right, 1.0f);
    const auto right = MixerAudioBackend::panGains(1.0f);
    EXPECT_FLOAT_EQ(right.right, 1.0f);
    EXPECT_GT(right.left, 0.1f);
    EXPECT_LT(right.left, 0.5f);
    const auto left = MixerAudioBackend::panGains(-1.0f);
    EXPECT_FLOAT_EQ(left.left, right.right);  // mirrored
    EXPECT_FLOAT_EQ(left.right, right.left);
    EXPECT_LT(MixerAudioBackend::panGains(0.5f).left, 1.0f);
    EXPECT_FLOAT_EQ(MixerAudioBackend::panGains(7.0f).left, right.left);
    EXPECT_FLOAT_EQ(MixerAudioBackend::panGains(nan).left, 1.0f);
}

TEST_F(MixerBackend, OverlappingVoicesPlayOnTheirOwnChannelsWithTheirOwnVolumes) {
    const auto tone = clip("long", 10.0);
    VoiceSettings placed = at(0.5f);
    placed.minDistance = 5.0f;
    placed.maxDistance = 20.0f;
    placed.distance = 12.5f;
    backend_.start(1, *tone, at(1.0f));
    backend_.start(2, *tone, placed);
    backend_.start(3, *tone, at(0.75f, true));
    const std::set<int> channels{backend_.channelOf(1), backend_.channelOf(2),
                                 backend_.channelOf(3)};
    EXPECT_EQ(channels.size(), 3u);
    EXPECT_FALSE(channels.contains(-1));
    EXPECT_EQ(Mix_Playing(-1), 3);
    EXPECT_EQ(heardVolume(1), MIX_MAX_VOLUME);
    EXPECT_EQ(heardVolume(2), 32);  // half volume, half way out
    EXPECT_EQ(heardVolume(3), 96);

    backend_.setVolume(1, 0.25f);
    EXPECT_EQ(heardVolume(1), 32);
    backend_.setDistance(2, 25.0f);
    EXPECT_EQ(heardVolume(2), 0);
    backend_.setDistance(2, 2.0f);
    EXPECT_EQ(heardVolume(2), 64);
    backend_.setVolume(3, 7.0f);  // out of range is brought inside
    EXPECT_EQ(heardVolume(3), MIX_MAX_VOLUME);

    backend_.setListenerVolume(0.25f);
    EXPECT_EQ(Mix_MasterVolume(-1), 32);

    const int first = backend_.channelOf(1);
    backend_.stop(1);
    EXPECT_EQ(Mix_Playing(first), 0);
    EXPECT_EQ(backend_.channelOf(1), -1);
    EXPECT_EQ(playing(2), 1);
    EXPECT_EQ(playing(3), 1);
}

TEST_F(MixerBackend, ALateCallForAVoiceWhoseChannelWentToAnotherLeavesThatOneAlone) {
    const auto tone = clip("long", 10.0);
    backend_.start(1, *tone, at(1.0f));
    const int channel = backend_.channelOf(1);
    Mix_HaltChannel(channel);  // as when its clip ran out before the model said so
    backend_.start(2, *tone, at(0.5f));
    ASSERT_EQ(backend_.channelOf(2), channel);
    EXPECT_EQ(backend_.channelOf(1), -1);

    backend_.setVolume(1, 1.0f);
    backend_.setDistance(1, 1000.0f);
    backend_.stop(1);
    backend_.stop(99);  // never started
    EXPECT_EQ(playing(2), 1);
    EXPECT_EQ(heardVolume(2), 64);
    backend_.stop(2);
    backend_.stop(2);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(MixerBackend, MoreChannelsAreAllocatedWhenAllAreBusy) {
    const auto tone = clip("long", 10.0);
    const int first = backend_.channelCount();
    const int voices = first * 2 + 3;
    for (int v = 1; v <= voices; ++v) backend_.start(static_cast<audio::VoiceId>(v), *tone, at(1));
    EXPECT_GE(backend_.channelCount(), voices);
    EXPECT_EQ(Mix_Playing(-1), voices);
    EXPECT_EQ(playing(1), 1);
    EXPECT_EQ(playing(static_cast<audio::VoiceId>(voices)), 1);
}

TEST_F(MixerBackend, EachClipIsConvertedOnceAndItsCopyGoesWithTheClip) {
    auto shortOne = clip("short", 2.0);
    backend_.start(1, *shortOne, at(1));
    backend_.start(2, *shortOne, at(1));
    ASSERT_NE(Mix_GetChunk(backend_.channelOf(1)), nullptr);
    EXPECT_EQ(Mix_GetChunk(backend_.channelOf(1)), Mix_GetChunk(backend_.channelOf(2)));
    EXPECT_EQ(Mix_GetChunk(backend_.channelOf(1))->alen, deviceBytes(2.0));

    // The clip dies while heard: its copy is freed, which silences it, and a new clip (maybe at
    // the same address) gets a copy of its own.
    const int second = backend_.channelOf(2);
    shortOne.reset();
    const auto longOne = clip("long", 10.0);
    backend_.start(3, *longOne, at(1));
    EXPECT_EQ(Mix_Playing(second), 0);
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_EQ(Mix_GetChunk(backend_.channelOf(3))->alen, deviceBytes(10.0));

    // Not heard: a file that is not a sound, and a clip no shared_ptr owns.
    const auto broken = std::make_shared<AudioClip>(dir_ / "missing.wav", 1.0);
    backend_.start(4, *broken, at(1));
    AudioClip unowned(dir_ / "long.wav", 10.0);
    backend_.start(5, unowned, at(1));
    EXPECT_EQ(backend_.channelOf(4), -1);
    EXPECT_EQ(backend_.channelOf(5), -1);
    EXPECT_EQ(Mix_Playing(-1), 1);
}

TEST_F(MixerBackend, MusicPlaysOnTheMusicStreamAndTheListenerVolumeSilencesItToo) {
    const auto music =
        AudioClip::load(std::filesystem::path(STUNTCAR_TEST_CONTENT_DIR) / "audio/music_2s.ogg");
    ASSERT_TRUE(music->streamed());
    backend_.start(1, *music, at(0.5f, true));
    EXPECT_EQ(backend_.musicVoice(), 1u);
    EXPECT_EQ(backend_.channelOf(1), -1);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);

    // The sound switch off: the master volume leaves music alone, so the backend does not.
    backend_.setListenerVolume(0.0f);
    EXPECT_EQ(Mix_MasterVolume(-1), 0);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    backend_.setVolume(1, 1.0f);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    backend_.setListenerVolume(1.0f);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);

    // A second piece takes the stream over; a late stop of the first leaves it alone.
    backend_.start(2, *music, at(1.0f, true));
    backend_.stop(1);
    EXPECT_EQ(backend_.musicVoice(), 2u);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    backend_.stop(2);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(MixerBackend, AClipThatFailsWhenPlayedIsSkippedWithOneLogLine) {
    // Clips that loaded: a WAV in an encoding no decoder knows, and music whose file went away.
    const auto content = std::filesystem::path(STUNTCAR_TEST_CONTENT_DIR) / "audio";
    std::filesystem::copy_file(content / "unknown_encoding.wav", dir_ / "unknown.wav",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(content / "music_2s.ogg", dir_ / "gone.ogg",
                               std::filesystem::copy_options::overwrite_existing);
    engine::EngineSettings settings;
    settings.contentDir = dir_;
    engine::Engine engine(settings);
    engine.log().setEchoToStderr(false);
    std::vector<std::string> lines;
    engine.log().addSink([&lines](std::string_view line) { lines.emplace_back(line); });
    engine.assets().addLoader<AudioClip>(&AudioClip::load);
    const auto unknown = engine.assets().load<AudioClip>("unknown.wav");
    const auto gone = engine.assets().load<AudioClip>("gone.ogg");
    std::filesystem::remove(dir_ / "gone.ogg");

    for (audio::VoiceId voice = 1; voice <= 4; voice += 2) {
        backend_.start(voice, *unknown, at(1));
        backend_.start(voice + 1, *gone, at(1, true));
    }
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(backend_.musicVoice(), 0u);
    EXPECT_THAT(lines, ::testing::ElementsAre(::testing::StartsWith("cannot play sound unknown.wav"),
                                              ::testing::StartsWith("cannot play sound gone.ogg")));
}

/// Channels the mixer finished, reported from its own thread.
struct Finished {
    static void channelDone(int channel) {
        const std::lock_guard lock(mutex);
        channels.insert(channel);
        changed.notify_all();
    }
    static inline std::mutex mutex;
    static inline std::condition_variable changed;
    static inline std::set<int> channels;
};

TEST_F(MixerBackend, OneShotsEndByThemselvesWhileALoopGoesOn) {
    const auto blip = clip("blip", 0.05);
    Finished::channels.clear();
    Mix_ChannelFinished(&Finished::channelDone);
    backend_.start(1, *blip, at(1));
    backend_.start(2, *blip, at(1, true));
    backend_.start(3, *blip, at(1));
    const int a = backend_.channelOf(1);
    const int b = backend_.channelOf(2);
    const int c = backend_.channelOf(3);
    {
        // Waits for the mixer's own report (ctest's timeout bounds a mixer that never ends
        // them); all three are mixed in the same passes, so the loop's end would come first.
        std::unique_lock lock(Finished::mutex);
        Finished::changed.wait(
            lock, [&] { return Finished::channels.contains(a) && Finished::channels.contains(c); });
    }
    EXPECT_EQ(Mix_Playing(b), 1);
    EXPECT_FALSE(Finished::channels.contains(b));
    Mix_ChannelFinished(nullptr);
    backend_.stop(2);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST(MixerDevice, FailingToOpenItThrowsSdlsReason) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string kept = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    try {
        MixerAudioBackend backend;
        ADD_FAILURE() << "opened a device that does not exist";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("no-such-driver"), std::string::npos) << e.what();
    }
    setenv("SDL_AUDIODRIVER", kept.empty() ? "dummy" : kept.c_str(), 1);
    EXPECT_NO_THROW(MixerAudioBackend{});
}

}  // namespace
