#pragma once

#include <cstdint>

namespace audio {

class AudioClip;

/// Names one sound a backend plays; never reused within an engine.
using VoiceId = std::uint64_t;

/// How a voice is to be heard when it starts.
struct VoiceSettings {
    /// 0 silent .. 1 full, before the listener volume.
    float volume = 1.0f;
    /// Repeat until stopped.
    bool loop = false;
    /// 3D fall-off distances in world units: full volume up to the first, silent from the second.
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    /// World units between the listener and the sound; 0 for a sound not placed in the world.
    float distance = 0.0f;
    /// Where the sound lies across the listener's view: -1 to its left .. 1 to its right; 0
    /// ahead, behind, or not placed in the world.
    float pan = 0.0f;
};

/// What makes sounds heard. The audio model decides when each voice starts and ends (it keeps
/// the time); a backend only renders. Every call is on the main thread, and a backend must
/// accept calls for a voice that already finished on its side.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    /// Starts `clip` from its beginning as voice `voice`.
    virtual void start(VoiceId voice, const AudioClip& clip, const VoiceSettings& settings) = 0;
    /// Stops the voice at once.
    virtual void stop(VoiceId voice) = 0;
    /// 0 silent .. 1 full.
    virtual void setVolume(VoiceId voice, float volume) = 0;
    /// The voice's source or the listener moved: `distance` world units now lie between them.
    virtual void setDistance(VoiceId voice, float distance) = 0;
    /// The voice's source or the listener moved or turned: the sound lies at `pan` now.
    virtual void setPan(VoiceId voice, float pan) = 0;
    /// 0 silent .. 1 full, over every voice.
    virtual void setListenerVolume(float volume) = 0;
};

}  // namespace audio
