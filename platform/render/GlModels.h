#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "render/GlMeshes.h"

namespace render {

class Model;

/// The GPU meshes of the models drawn so far, one per primitive in the model's order. Holds the
/// models weakly, as GlTextures holds pictures: a model's meshes live while the model does,
/// and dropDead() frees those whose model is gone. Needs a current OpenGL context for its
/// whole life.
class GlModels {
public:
    GlModels() = default;
    ~GlModels();
    GlModels(const GlModels&) = delete;
    GlModels& operator=(const GlModels&) = delete;

    /// The meshes of the model's primitives, uploaded on first use.
    const std::vector<GlMesh>& get(const std::shared_ptr<const Model>& model);
    /// Frees the meshes whose models no longer exist.
    void dropDead();
    std::size_t size() const { return models_.size(); }

private:
    struct Entry {
        std::weak_ptr<const Model> model;
        std::vector<GlMesh> meshes;
    };

    static void release(Entry& entry);

    std::unordered_map<const Model*, Entry> models_;
};

}  // namespace render
