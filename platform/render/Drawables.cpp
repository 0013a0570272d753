/*
 * Keeps one list of references per kind of renderer and hands out plain pointers to those that
 * should draw now. An add() appends to its list, and every query goes through shown(), which first
 * prunes that list for good and then filters it into the result. Renderers that are merely
 * disabled or inactive stay listed, so they return to their old place once they are on again.
 */
#include "render/Drawables.h"

#include <algorithm>

#include "render/MeshRenderer.h"
#include "render/ModelRenderer.h"
#include "render/ParticleSystem.h"
#include "render/SpriteRenderer.h"

namespace render {

namespace {

template <class T>
void shown(std::vector<engine::Ref<T>>& renderers, std::vector<T*>& out) {
    // Must come before the loop, which calls through each reference; erasing keeps the order of
    // the rest.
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

void Drawables::add(ModelRenderer& renderer) {
    models_.emplace_back(renderer);
}

void Drawables::add(SpriteRenderer& renderer) {
    sprites_.emplace_back(renderer);
}

void Drawables::add(ParticleSystem& system) {
    particleSystems_.emplace_back(system);
}

std::vector<MeshRenderer*> Drawables::meshes() {
    return shown(meshes_);
}

std::vector<ModelRenderer*> Drawables::models() {
    return shown(models_);
}

std::vector<SpriteRenderer*> Drawables::sprites() {
    return shown(sprites_);
}

std::vector<ParticleSystem*> Drawables::particleSystems() {
    return shown(particleSystems_);
}

void Drawables::collect(std::vector<MeshRenderer*>& out) {
    shown(meshes_, out);
}

void Drawables::collect(std::vector<ModelRenderer*>& out) {
    shown(models_, out);
}

void Drawables::collect(std::vector<SpriteRenderer*>& out) {
    shown(sprites_, out);
}

void Drawables::collect(std::vector<ParticleSystem*>& out) {
    shown(particleSystems_, out);
}

}  // namespace render
