/*
 * Caches GPU meshes by model address, with a weak reference to tell a live model from a reused
 * address.
 */
#include "render/GlModels.h"

#include "render/Model.h"

namespace render {

GlModels::~GlModels() {
    for (auto& [key, entry] : models_) release(entry);
}

void GlModels::release(Entry& entry) {
    for (GlMesh& mesh : entry.meshes) GlMeshes::release(mesh);
    entry.meshes.clear();
}

const std::vector<GlMesh>& GlModels::get(const std::shared_ptr<const Model>& model) {
    // A first request creates an empty entry, whose unset weak pointer reads as expired and so
    // leads on to the upload.
    Entry& entry = models_[model.get()];
    // A live model at that address is this one; an expired entry was a freed model's.
    if (!entry.model.expired()) return entry.meshes;
    release(entry);
    entry.model = model;
    for (const ModelPrimitive& primitive : model->primitives())
        entry.meshes.push_back(GlMeshes::upload(primitive.mesh));
    return entry.meshes;
}

void GlModels::dropDead() {
    for (auto it = models_.begin(); it != models_.end();) {
        if (!it->second.model.expired()) {
            ++it;
            continue;
        }
        release(it->second);
        // erase() returns the following entry, so this branch must not advance as well.
        it = models_.erase(it);
    }
}

}  // namespace render
