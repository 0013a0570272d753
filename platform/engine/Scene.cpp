/*
 * Owns the root objects of a scene, finds objects by path and moves roots in and out. Adding a
 * root points its whole subtree at this scene before the list takes ownership.
 */
#include "Scene.h"

#include <algorithm>

#include "SceneObject.h"

namespace engine {

// Defined here because the header only declares SceneObject, and deleting the roots needs the full
// type.
Scene::~Scene() = default;

SceneObject* Scene::find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->isDestroyed() || root->name() != rootName) continue;
        if (slash == std::string_view::npos) return root.get();
        // The first living root of that name decides: a later root with the same name is not tried
        // when the rest of the path fails.
        return root->find(path.substr(slash + 1));
    }
    return nullptr;
}

void Scene::adopt(SceneObject& object) {
    object.scene_ = this;
    for (const auto& child : object.children_) adopt(*child);
}

SceneObject& Scene::addRoot(std::unique_ptr<SceneObject> object) {
    SceneObject& added = *object;
    adopt(added);
    added.parent_ = nullptr;
    added.transform().forgetWorld();
    roots_.push_back(std::move(object));
    return added;
}

std::unique_ptr<SceneObject> Scene::removeRoot(SceneObject& object) {
    auto it = std::find_if(roots_.begin(), roots_.end(),
                           [&object](const auto& r) { return r.get() == &object; });
    // An object that is not a root here gives null and changes nothing.
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<SceneObject> removed = std::move(*it);
    roots_.erase(it);
    return removed;
}

}  // namespace engine
