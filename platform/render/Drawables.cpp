#include "render/Drawables.h"

#include <algorithm>

#include "render/MeshRenderer.h"
#include "render/SpriteRenderer.h"

namespace render {

namespace {

template <class T>
std::vector<T*> shown(std::vector<engine::Ref<T>>& renderers) {
    std::erase_if(renderers, [](const engine::Ref<T>& r) { return r == nullptr; });
    std::vector<T*> out;
    for (const engine::Ref<T>& r : renderers)
        if (r->isActiveAndEnabled()) out.push_back(r.get());
    return out;
}

}  // namespace

void Drawables::add(MeshRenderer& renderer) {
    meshes_.emplace_back(renderer);
}

void Drawables::add(SpriteRenderer& renderer) {
    sprites_.emplace_back(renderer);
}

std::vector<MeshRenderer*> Drawables::meshes() {
    return shown(meshes_);
}

std::vector<SpriteRenderer*> Drawables::sprites() {
    return shown(sprites_);
}

}  // namespace render
