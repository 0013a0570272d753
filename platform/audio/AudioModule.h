#pragma once

namespace engine {
class Engine;
}

namespace audio {

/// Registers the AudioSource component and the loader of sound clips, and makes the engine's
/// Audio service (so listeners can be added before anything plays).
void installAudio(engine::Engine& engine);

}  // namespace audio
