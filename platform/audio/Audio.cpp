/*
 * Keeps the list of sounding voices and drives a backend with them. playOwn and playOneShot go
 * through start, which gives the voice a new id, starts it on the backend, records its end in real
 * time and then informs the listeners. advanceTimed prolongs loops, sends changed distance and
 * pan, and drops voices that ended or whose source is gone. The end comes from the clip's length,
 * not from the backend. finished_ collects sources whose voices ended, so objects marked for
 * removal can be destroyed.
 */
#include "Audio.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "AudioClip.h"
#include "AudioSource.h"
#include "NullAudioBackend.h"
#include "engine/Engine.h"
#include "engine/Time.h"

namespace audio {

namespace {

/// Volumes are heard in 0..1; anything else (a scene typo, not a number) is brought inside.
float unit(float volume) {
    return volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
}

/// A pass of no length would repeat without end within one frame.
bool canLoop(const AudioClip& clip) {
    return clip.length() > 0.0;
}

}  // namespace

Audio::Audio(engine::Engine& engine)
    : engine_(engine), backend_(std::make_unique<NullAudioBackend>()) {}

Audio::~Audio() = default;

void Audio::setListenerVolume(float volume) {
    listenerVolume_ = unit(volume);
    backend_->setListenerVolume(listenerVolume_);
}

// Voices are stopped on the old backend before it is destroyed, and the new one is given the
// volume set earlier. Null selects NullAudioBackend, so other methods can call backend_ unchecked.
void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    for (const Voice& voice : voices_) backend_->stop(voice.id);
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    backend_->setListenerVolume(listenerVolume_);
}

int Audio::addPlayListener(PlayListener listener) {
    listeners_.emplace_back(nextListenerId_, std::move(listener));
    return nextListenerId_++;
}

void Audio::removePlayListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

// A source has at most one own voice, so the search ends at the first; its one-shots play on. The
// source is not listed in finished_, as it plays again at once.
void Audio::playOwn(AudioSource& source) {
    for (auto it = voices_.begin(); it != voices_.end(); ++it) {
        if (it->oneShot || it->source != &source) continue;
        backend_->stop(it->id);
        voices_.erase(it);
        break;
    }
    start(source, source.clip(), false, 1.0f);
}

void Audio::playOneShot(AudioSource& source, std::shared_ptr<AudioClip> clip, float volumeScale) {
    start(source, std::move(clip), true, volumeScale);
}

void Audio::start(AudioSource& source, std::shared_ptr<AudioClip> clip, bool oneShot,
                  float volumeScale) {
    const VoiceId id = nextVoice_++;
    const bool loop = !oneShot && source.loop() && canLoop(*clip);
    const VoiceSettings settings = settingsFor(source, volumeScale, loop);
    backend_->start(id, *clip, settings);
    // Recorded before the listeners run, so one that asks isPlaying gets true. A looping voice has
    // an end too: that of its current pass, which continueLoop moves on.
    voices_.push_back(Voice{id, &source, clip, oneShot, volumeScale,
                            engine_.realTime() + clip->length(), loop, settings.distance,
                            settings.pan});
    notify(PlayRecord{&source, std::move(clip), oneShot, engine_.gameTime()});
}

VoiceSettings Audio::settingsFor(const AudioSource& source, float volumeScale, bool loop) const {
    // Clamped after the product: volume 0.5 with scale 3 is 1.5 and is heard as 1.
    return VoiceSettings{unit(source.volume() * volumeScale), loop, source.minDistance(),
                         source.maxDistance(), distanceTo(source), panOf(source)};
}

float Audio::distanceTo(const AudioSource& source) const {
    if (!source.spatial() || !listenerPosition_) return 0.0f;
    return glm::distance(*listenerPosition_, source.transform().position());
}

float Audio::panOf(const AudioSource& source) const {
    if (!source.spatial() || !listenerPosition_) return 0.0f;
    const engine::Vec3 offset = source.transform().position() - *listenerPosition_;
    const float length = glm::length(offset);
    // Closer than this the direction is noise.
    if (!(length > 1e-3f)) return 0.0f;
    // A source at offset (3, 0, 4) with the listener's right as (1, 0, 0) has length 5 and pan
    // 0.6. The clamp takes off rounding just beyond 1.
    return std::clamp(glm::dot(offset / length, listenerRight_), -1.0f, 1.0f);
}

void Audio::notify(const PlayRecord& record) {
    // A copy: a listener may add or remove listeners.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners) listener(record);
}

void Audio::stop(AudioSource& source) {
    const auto removed = std::erase_if(voices_, [this, &source](const Voice& voice) {
        if (voice.source != &source) return false;
        backend_->stop(voice.id);
        return true;
    });
    // Listed once however many voices stopped; the object is looked at in the next advanceTimed,
    // not destroyed inside this call.
    if (removed > 0) finished_.emplace_back(&source);
}

bool Audio::isPlaying(const AudioSource& source) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&source](const Voice& voice) { return voice.source == &source; });
}

void Audio::volumeChanged(const AudioSource& source) {
    for (const Voice& voice : voices_)
        if (voice.source == &source)
            backend_->setVolume(voice.id, unit(source.volume() * voice.volumeScale));
}

void Audio::advanceTimed(double, double) {
    const double now = engine_.realTime();
    for (auto it = voices_.begin(); it != voices_.end();) {
        AudioSource* source = it->source.get();
        // One-shots end at their time even if the source loops. continueLoop comes last because it
        // moves endsAt, which must happen just when a pass is over.
        const bool keep = source && (!engine::isReached(now, it->endsAt) ||
                                     (!it->oneShot && continueLoop(*it, *source, now)));
        if (keep) {
            updatePlacement(*it, *source);
            ++it;
            continue;
        }
        backend_->stop(it->id);
        if (source) finished_.emplace_back(source);
        it = voices_.erase(it);
    }
    removeFinishedObjects();
}

void Audio::updatePlacement(Voice& voice, const AudioSource& source) {
    const float distance = distanceTo(source);
    if (distance != voice.distance) {
        voice.distance = distance;
        backend_->setDistance(voice.id, distance);
    }
    const float pan = panOf(source);
    if (pan == voice.pan) return;
    voice.pan = pan;
    backend_->setPan(voice.id, pan);
}

// With length 2, an end at 10 and now at 15, floor(2.5) + 1 gives 3 passes and the end moves to
// 16. When now is a hair before the end, the tolerance keeps the floor from being -1, which would
// leave the end where it is.
bool Audio::continueLoop(Voice& voice, const AudioSource& source, double now) {
    if (!source.loop() || !canLoop(*voice.clip)) return false;
    const double length = voice.clip->length();
    // Every whole pass that ended by now is skipped, so a long frame does not fall behind.
    const double passes = std::floor((now - voice.endsAt + engine::kDueTolerance) / length) + 1.0;
    voice.endsAt += passes * length;
    if (voice.backendLoops) return true;
    // Loop was turned on during a single pass: the next passes repeat on the backend's side.
    backend_->stop(voice.id);
    voice.id = nextVoice_++;
    voice.backendLoops = true;
    const VoiceSettings settings = settingsFor(source, voice.volumeScale, true);
    // Kept equal to what the backend is given, since updatePlacement compares with these to decide
    // what to send.
    voice.distance = settings.distance;
    voice.pan = settings.pan;
    backend_->start(voice.id, *voice.clip, settings);
    return true;
}

void Audio::removeFinishedObjects() {
    // Destroying an object stops its sources, which lists them again for the next step.
    const auto candidates = std::exchange(finished_, {});
    for (const auto& ref : candidates) {
        AudioSource* source = ref.get();
        // A source may have started again since it was listed, or still have another voice; it is
        // listed afresh when that one ends.
        if (!source || !source->removeObjectWhenDone() || isPlaying(*source)) continue;
        engine_.destroy(source->object());
    }
}

}  // namespace audio
