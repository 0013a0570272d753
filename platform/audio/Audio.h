#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "AudioBackend.h"
#include "PlayRecord.h"
#include "engine/EngineService.h"
#include "engine/EngineSystem.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Engine;
}

namespace audio {

class AudioClip;
class AudioSource;

/// The engine's sound model: what plays now and when each play ends, the listener volume, the
/// backend that makes it heard (the null one until another is set), and the play listeners.
///
/// Playback runs in real time (the game's time scale does not slow it; a paused game still
/// finishes a sound). A play requested at real time t ends at t + the clip's length; ends are
/// handled in frame step 7, where real-time animations advance. A source's own looping clip
/// starts another pass at each end while its loop flag is on there.
///
/// Spatial sources are heard by their distance from the listener and panned by where they lie
/// across its view; the backend learns each voice's distance and pan when it starts and again
/// in step 7 whenever they changed.
class Audio : public engine::EngineService, public engine::EngineSystem {
public:
    using PlayListener = std::function<void(const PlayRecord&)>;

    /// One sound playing now.
    struct Voice {
        /// The backend's voice (a looping pass may move to a new one).
        VoiceId id = 0;
        engine::Ref<AudioSource> source;
        std::shared_ptr<AudioClip> clip;
        bool oneShot = false;
        float volumeScale = 1.0f;
        /// Seconds of real time at which the current pass ends.
        double endsAt = 0.0;
        /// The backend was told to repeat it.
        bool backendLoops = false;
        /// World units to the listener, and the pan, as the backend last heard them.
        float distance = 0.0f;
        float pan = 0.0f;
    };

    explicit Audio(engine::Engine& engine);
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    /// 1 full, 0 silent; sources still play (and are reported) at 0.
    float listenerVolume() const { return listenerVolume_; }
    /// Clamped to 0..1; not a number counts as 0.
    void setListenerVolume(float volume);

    /// Where sounds are heard from in the world (the drawing camera, in the window build);
    /// none: every sound is heard as if at the listener.
    const std::optional<engine::Vec3>& listenerPosition() const { return listenerPosition_; }
    /// Takes effect for what plays now at the next frame step.
    void setListenerPosition(std::optional<engine::Vec3> position) { listenerPosition_ = position; }
    /// The listener's right-hand direction (the drawing camera's), for panning; +x until set.
    const engine::Vec3& listenerRight() const { return listenerRight_; }
    void setListenerRight(const engine::Vec3& right) { listenerRight_ = right; }

    AudioBackend& backend() { return *backend_; }
    /// Replaces the backend (none: the null one). Sounds already playing finish unheard.
    void setBackend(std::unique_ptr<AudioBackend> backend);

    /// Called for every play request, own clips and one-shots; returns an id for removal.
    int addPlayListener(PlayListener listener);
    void removePlayListener(int id);

    /// What plays now, in the order it started.
    const std::vector<Voice>& voices() const { return voices_; }

    void advanceTimed(double gameFrameTime, double realFrameTime) override;

private:
    friend class AudioSource;

    /// Replaces what the source played itself with its clip, from the start.
    void playOwn(AudioSource& source);
    void playOneShot(AudioSource& source, std::shared_ptr<AudioClip> clip, float volumeScale);
    /// Silences everything the source plays, own clip and one-shots.
    void stop(AudioSource& source);
    bool isPlaying(const AudioSource& source) const;
    void volumeChanged(const AudioSource& source);

    void start(AudioSource& source, std::shared_ptr<AudioClip> clip, bool oneShot,
               float volumeScale);
    /// Moves a looping own voice to the pass that contains `now`; false when it should end.
    bool continueLoop(Voice& voice, const AudioSource& source, double now);
    /// Tells the backend the voice's distance and pan when they changed.
    void updatePlacement(Voice& voice, const AudioSource& source);
    void notify(const PlayRecord& record);
    /// World units from the listener to a spatial source; 0 when either is not placed.
    float distanceTo(const AudioSource& source) const;
    /// -1 .. 1 across the listener's view; 0 when either is not placed or they coincide.
    float panOf(const AudioSource& source) const;
    VoiceSettings settingsFor(const AudioSource& source, float volumeScale, bool loop) const;
    /// Removes the objects of flagged sources that ended and play nothing more.
    void removeFinishedObjects();

    engine::Engine& engine_;
    std::unique_ptr<AudioBackend> backend_;
    float listenerVolume_ = 1.0f;
    std::optional<engine::Vec3> listenerPosition_;
    engine::Vec3 listenerRight_{1.0f, 0.0f, 0.0f};
    std::vector<Voice> voices_;
    /// Sources whose sounds ended or were stopped since the last frame step.
    std::vector<engine::Ref<AudioSource>> finished_;
    std::vector<std::pair<int, PlayListener>> listeners_;
    int nextListenerId_ = 1;
    VoiceId nextVoice_ = 1;
};

}  // namespace audio
