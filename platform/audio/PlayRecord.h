#pragma once

#include <memory>

#include "engine/Ref.h"

namespace audio {

class AudioClip;
class AudioSource;

/// One play request, as the play listeners see it.
struct PlayRecord {
    engine::Ref<AudioSource> source;
    std::shared_ptr<AudioClip> clip;
    /// Played with playOneShot (mixed over the source's own clip) rather than play.
    bool oneShot = false;
    /// Seconds of game time when it was requested.
    double gameTime = 0.0;
};

}  // namespace audio
