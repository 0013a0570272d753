#include "render/Drawables.h"

#include <algorithm>

#include "render/MeshRenderer.h"
#include "render/SpriteRenderer.h"

namespace render {

namespace {

template <class T>
void shown(std::vector<engine::Ref<T>>& renderers, std::vector<T*>& out) {
    std::erase_if(renderers, [](const engine::Ref<T>& r) { return r == nullptr; });
    out.clear();
    for (const engine::Ref<T>& r : renderers)
        if (r->isActiveAndEnabled()) out.push_back(r.get());
}

template <class T>
std::vector<T*> shown(std::vector<engine::Ref<T>>& renderers) {
    std::vector<T*> out;
    shown(renderers, out);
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

void Drawables::collect(std::vector<MeshRenderer*>& out) {
    shown(meshes_, out);
}

void Drawables::collect(std::vector<SpriteRenderer*>& out) {
    shown(sprites_, out);
}

}  // namespace render
