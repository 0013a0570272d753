#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "AudioBackend.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace audio {

/// Makes voices heard through SDL_mixer on the default audio device.
///
/// Each clip is converted once to the device's format and kept while the clip lives; each voice
/// plays on a channel of its own (more channels are allocated when all are busy); the listener
/// volume is the mixer's master volume; a voice's distance scales its channel volume. A streamed
/// clip (music) is decoded from its file as it plays, on the mixer's one music stream: a second
/// one started takes the stream over. The mixer is process-wide: keep one backend at a time.
class MixerAudioBackend : public AudioBackend {
public:
    /// Opens the device (44.1 kHz stereo); throws std::runtime_error with SDL's reason when
    /// there is none, so the caller can fall back to the null backend.
    MixerAudioBackend();
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    /// A clip that cannot be converted, or is not owned by a shared_ptr, is not heard.
    void start(VoiceId voice, const AudioClip& clip, const VoiceSettings& settings) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    void setDistance(VoiceId voice, float distance) override;
    /// Pans the voice's channel; music is not placed in the world and is not panned.
    void setPan(VoiceId voice, float pan) override;
    void setListenerVolume(float volume) override;

    /// The mixer channel that plays or last played the voice; -1 once the channel went to
    /// another voice, or when the voice was stopped or never heard.
    int channelOf(VoiceId voice) const;
    int channelCount() const { return static_cast<int>(channels_.size()); }
    /// The voice heard on the music stream; 0 when none.
    VoiceId musicVoice() const { return musicVoice_; }

    /// How loud a sound `distance` world units from the listener is heard, 0..1: full up to
    /// `minDistance`, then falling in a straight line to silent at `maxDistance`. A distance
    /// that is not a number counts as at the listener.
    static float attenuation(float distance, float minDistance, float maxDistance);
    /// The left and right gains, 0..1, of a sound at `pan` (-1 left .. 1 right): both full
    /// ahead, and a sound to one side still faintly heard in the other ear, as a head hears it.
    /// Out of range or not a number counts as the nearest side or ahead.
    struct Gains {
        float left = 1.0f;
        float right = 1.0f;
    };
    static Gains panGains(float pan);

private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
    struct MusicDeleter {
        void operator()(_Mix_Music* music) const;
    };
    using MusicPtr = std::unique_ptr<_Mix_Music, MusicDeleter>;

    /// What a clip was converted to; none when the file could not be (not tried again).
    template <class Converted>
    struct Cached {
        std::weak_ptr<const AudioClip> clip;
        Converted converted;
    };

    /// What the backend last told a channel; `voice` 0 when no voice owns it.
    struct Channel {
        VoiceId voice = 0;
        VoiceSettings settings;
    };

    Mix_Chunk* chunkFor(const AudioClip& clip);
    _Mix_Music* musicFor(const AudioClip& clip);
    void startMusic(VoiceId voice, const AudioClip& clip, const VoiceSettings& settings);
    /// Sets the music stream's volume: its voice's volume and distance, and the listener's
    /// (the master volume leaves music alone).
    void applyMusicVolume();
    /// Frees the chunks of clips that died; the mixer halts the channels that play them.
    void dropDeadClips();
    /// A channel the mixer is not playing, allocating more when every one is busy.
    int freeChannel();
    Channel* find(VoiceId voice);
    /// Sets the channel's mixer volume from its voice's volume and distance.
    void applyVolume(int channel);
    void applyPan(int channel);

    std::unordered_map<const AudioClip*, Cached<ChunkPtr>> chunks_;
    std::unordered_map<const AudioClip*, Cached<MusicPtr>> music_;
    VoiceId musicVoice_ = 0;
    VoiceSettings musicSettings_;
    float listenerVolume_ = 1.0f;
    /// Indexed by mixer channel.
    std::vector<Channel> channels_;
};

}  // namespace audio
