/*
 * Keeps one source's settings and forwards its playback to the engine's Audio service, which holds
 * the voices. Play requests must pass canPlay before they reach it. Stopping and asking whether
 * something plays only look the service up, so without one they do nothing or answer false.
 */
#include "AudioSource.h"

#include <algorithm>

#include "Audio.h"
#include "AudioClip.h"
#include "engine/Engine.h"
#include "engine/FieldVisitor.h"

namespace audio {

void AudioSource::setVolume(float volume) {
    // NaN fails the comparison and becomes 0; 1.5 becomes 1.
    volume_ = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
    if (isPlaying()) audio().volumeChanged(*this);
}

void AudioSource::play() {
    if (!clip_ || !canPlay()) return;
    audio().playOwn(*this);
}

void AudioSource::stop() {
    if (Audio* a = engine().findService<Audio>()) a->stop(*this);
}

bool AudioSource::isPlaying() const {
    const Audio* a = engine().findService<Audio>();
    return a && a->isPlaying(*this);
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip || !canPlay()) return;
    audio().playOneShot(*this, std::move(clip), volumeScale);
}

void AudioSource::onEnable() {
    if (started_) return;
    // Set even when playOnStart_ is off, so turning that on later and enabling the source again
    // does not start the clip.
    started_ = true;
    if (playOnStart_) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::reflect(engine::FieldVisitor& visitor) {
    visitor.field("clip", clip_);
    visitor.field("loop", loop_);
    visitor.field("volume", volume_);
    visitor.field("playOnStart", playOnStart_);
    visitor.field("spatial", spatial_);
    visitor.field("minDistance", minDistance_);
    visitor.field("maxDistance", maxDistance_);
    visitor.field("removeObjectWhenDone", removeObjectWhenDone_);
}

bool AudioSource::canPlay() const {
    // Not isActiveAndEnabled: a scene's creation steps may play a source whose own have not run.
    return isAlive() && enabled() && object().activeInHierarchy();
}

Audio& AudioSource::audio() const {
    return engine().service<Audio>();
}

}  // namespace audio
