#pragma once

namespace engine {
class Engine;
}  // namespace engine

namespace render {

/// Registers the render component types ("Camera", "MeshRenderer", "SpriteRenderer",
/// "Environment") and the loader of material files under content/ (with the
/// picture and sprite loaders they need when the UI has not registered them).
void installRender(engine::Engine& engine);

}  // namespace render
