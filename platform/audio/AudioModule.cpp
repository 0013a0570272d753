/*
 * Hooks sound into one engine: the component with its play and stop operations, clip loading
 * through AudioClip::load, and the service AudioSource later fetches.
 */
#include "AudioModule.h"

#include "Audio.h"
#include "AudioClip.h"
#include "AudioSource.h"
#include "engine/Engine.h"

namespace audio {

void installAudio(engine::Engine& engine) {
    engine.registry()
        .add<AudioSource>("AudioSource")
        .operation("play", &AudioSource::play)
        .operation("stop", &AudioSource::stop);
    engine.assets().addLoader<AudioClip>(&AudioClip::load, engine::AssetStore::Kind::Unchanging);
    engine.service<Audio>();
}

}  // namespace audio
