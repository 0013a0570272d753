#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Component.h"
#include "DeferredPrefab.h"
#include "Ref.h"
#include "Transform.h"

namespace engine {

class Engine;
class Scene;

/// A node of a scene: name, tag, active flag, parent and children, transform and components.
/// Children and components are owned by their object; root objects by their scene.
class SceneObject : public Identity {
public:
    SceneObject(Engine& engine, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Engine& engine() const { return engine_; }
    Scene* scene() const { return scene_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    /// It and every ancestor are active, and it belongs to a running scene.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Showing runs the creation and enabled steps of the newly active subtree before returning.
    void setActive(bool active);
    bool isDestroyed() const { return destroyed_; }

    /// Set on the placeholder of a deferred prefab instance: an object with no children or
    /// components of its own that stands for the prefab; copying it builds the prefab.
    const DeferredPrefab* deferredPrefab() const { return deferred_ ? &*deferred_ : nullptr; }
    void setDeferredPrefab(DeferredPrefab prefab) { deferred_ = std::move(prefab); }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    SceneObject* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    SceneObject& child(std::size_t index) const { return *children_.at(index); }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    /// Descendant by a path of names separated by '/', first match at each level.
    SceneObject* find(std::string_view path) const;
    SceneObject& root();
    /// Moves the object under `parent` (none: a root of its scene), keeping its world pose
    /// when `keepWorldPose` is set.
    void setParent(SceneObject* parent, bool keepWorldPose = true);
    /// Takes ownership of a detached object as the last child; its subtree joins this object's
    /// scene and runs its creation and enabled steps if it becomes active in the hierarchy.
    SceneObject& addChild(std::unique_ptr<SceneObject> child);
    /// Path of names from the scene root, separated by '/'.
    std::string path() const;

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        attach(std::move(component), Component::stepsOf<T>());
        return added;
    }
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_) {
            if (c->isAlive())
                if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
        }
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_)
            if (T* own = getComponent<T>()) return own;
        for (const auto& c : children_)
            if (T* found = c->getComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Adds an already built component (used by the registry's factories).
    void attach(std::unique_ptr<Component> component, std::uint8_t steps);

private:
    friend class Engine;
    friend class Lifecycle;
    friend class Scene;

    Engine& engine_;
    Scene* scene_ = nullptr;
    SceneObject* parent_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::optional<DeferredPrefab> deferred_;
};

}  // namespace engine
