#pragma once

namespace engine {
class Engine;
}

namespace animation {

/// Registers the "Animator" component and the loader of clip files (content/animations/*.json),
/// and makes the engine's Animations, which plays them.
void installAnimation(engine::Engine& engine);

}  // namespace animation
