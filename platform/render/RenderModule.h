#pragma once

namespace engine {
class Engine;
}  // namespace engine

namespace render {

/// Registers the render component types ("Camera", "MeshRenderer", "ModelRenderer",
/// "SpriteRenderer", "ParticleSystem", "Environment") and the loaders of material and model
/// (.glb) files under content/ (with the picture and sprite loaders they need when the UI has
/// not registered them).
void installRender(engine::Engine& engine);

}  // namespace render
