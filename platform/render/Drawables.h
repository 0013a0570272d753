#pragma once

#include <vector>

#include "engine/EngineService.h"
#include "engine/Ref.h"

namespace engine {
class Engine;
}

namespace render {

class MeshRenderer;
class SpriteRenderer;

/// What a backend draws in a frame: the renderers that are enabled and active in the
/// hierarchy, in the order their creation steps ran.
class Drawables : public engine::EngineService {
public:
    explicit Drawables(engine::Engine&) {}

    std::vector<MeshRenderer*> meshes();
    std::vector<SpriteRenderer*> sprites();

    /// The same lists written into `out` (cleared first), so a backend drawing every frame
    /// reuses its storage.
    void collect(std::vector<MeshRenderer*>& out);
    void collect(std::vector<SpriteRenderer*>& out);

private:
    friend class MeshRenderer;
    friend class SpriteRenderer;
    void add(MeshRenderer& renderer);
    void add(SpriteRenderer& renderer);

    /// Destroyed ones read none and are dropped.
    std::vector<engine::Ref<MeshRenderer>> meshes_;
    std::vector<engine::Ref<SpriteRenderer>> sprites_;
};

}  // namespace render
