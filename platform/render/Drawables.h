#pragma once

#include <vector>

#include "engine/EngineService.h"
#include "engine/Ref.h"

namespace engine {
class Engine;
}

namespace render {

class MeshRenderer;
class ModelRenderer;
class ParticleSystem;
class SpriteRenderer;

/// What a backend draws in a frame: the renderers that are enabled and active in the
/// hierarchy, in the order their creation steps ran.
class Drawables : public engine::EngineService {
public:
    explicit Drawables(engine::Engine&) {}

    std::vector<MeshRenderer*> meshes();
    std::vector<ModelRenderer*> models();
    std::vector<SpriteRenderer*> sprites();
    std::vector<ParticleSystem*> particleSystems();

    /// The same lists written into `out` (cleared first), so a backend drawing every frame
    /// reuses its storage.
    void collect(std::vector<MeshRenderer*>& out);
    void collect(std::vector<ModelRenderer*>& out);
    void collect(std::vector<SpriteRenderer*>& out);
    void collect(std::vector<ParticleSystem*>& out);

private:
    friend class MeshRenderer;
    friend class ModelRenderer;
    friend class ParticleSystem;
    friend class SpriteRenderer;
    void add(MeshRenderer& renderer);
    void add(ModelRenderer& renderer);
    void add(SpriteRenderer& renderer);
    void add(ParticleSystem& system);

    /// Destroyed ones read none and are dropped.
    std::vector<engine::Ref<MeshRenderer>> meshes_;
    std::vector<engine::Ref<ModelRenderer>> models_;
    std::vector<engine::Ref<SpriteRenderer>> sprites_;
    std::vector<engine::Ref<ParticleSystem>> particleSystems_;
};

}  // namespace render
