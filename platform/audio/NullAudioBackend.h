#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "AudioBackend.h"

namespace audio {

/// The backend of headless runs: plays nothing and remembers every voice it was asked to play,
/// so tests can assert on the sounds.
class NullAudioBackend : public AudioBackend {
public:
    struct Play {
        VoiceId voice = 0;
        /// The clip's path under content/.
        std::string clip;
        /// The volume, distance and pan are the latest ones set.
        VoiceSettings settings;
        bool playing = true;
    };

    void start(VoiceId voice, const AudioClip& clip, const VoiceSettings& settings) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    void setDistance(VoiceId voice, float distance) override;
    void setPan(VoiceId voice, float pan) override;
    void setListenerVolume(float volume) override { listenerVolume_ = volume; }

    /// Every voice started, in start order.
    const std::vector<Play>& plays() const { return plays_; }
    std::size_t playingCount() const;
    float listenerVolume() const { return listenerVolume_; }

private:
    Play* find(VoiceId voice);

    std::vector<Play> plays_;
    float listenerVolume_ = 1.0f;
};

}  // namespace audio
