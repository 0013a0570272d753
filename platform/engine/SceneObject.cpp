/*
 * Keeps a tree of nodes consistent while nodes are shown, hidden, moved or given components. A
 * node is owned by its parent's child list, or by its scene when it is a root, and parent_ is only
 * a plain pointer back. Structural changes relink the tree first and tell the engine's lifecycle
 * last, so its steps meet the node in its new place.
 */
#include "SceneObject.h"

#include <algorithm>

#include "Engine.h"

namespace engine {

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::setActive(bool active) {
    if (destroyed_ || activeSelf_ == active) return;
    activeSelf_ = active;
    // A root has no parent flag to read, so a running scene stands in for it; with no scene at all
    // the new flag is only stored.
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : scene_ && scene_->running();
    if (!parentActive) return;
    if (active) {
        engine_.lifecycle().activate(*this);
    } else {
        engine_.lifecycle().deactivate(*this);
    }
}

// Takes the first live child of the right name at each level and never goes back to try a
// namesake. With two children "Body" of which only the second holds "Light", "Body/Light" gives
// null. An empty path gives the object itself.
SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty() && current) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const auto& c : current->children_) {
            if (!c->destroyed_ && c->name_ == name) {
                next = c.get();
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(current);
}

SceneObject& SceneObject::root() {
    SceneObject* r = this;
    while (r->parent_) r = r->parent_;
    return *r;
}

std::string SceneObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPose) {
    if (parent == parent_ || parent == this || destroyed_) return;
    for (const SceneObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle

    // Read while the old parent is still linked, since both values depend on the chain above.
    const Vec3 worldPosition = transform_.position();
    const Quat worldRotation = transform_.rotation();
    const bool wasActive = activeInHierarchy_;

    std::unique_ptr<SceneObject> self;
    if (parent_) {
        auto& siblings = parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(),
                               [this](const auto& c) { return c.get() == this; });
        self = std::move(*it);
        siblings.erase(it);
    } else {
        self = scene_->removeRoot(*this);
    }
    parent_ = parent;
    // Its world pose may change with no write of its own (keepWorldPose off).
    transform_.forgetWorld();
    transform_.noteChange();
    if (parent) {
        parent->children_.push_back(std::move(self));
        engine_.moveToScene(*this, parent->scene_);
    } else {
        scene_->addRoot(std::move(self));
    }
    // Only position and rotation are restored; the local scale stays, so the world scale can
    // change under a scaled parent.
    if (keepWorldPose) {
        transform_.setPosition(worldPosition);
        transform_.setRotation(worldRotation);
    }

    // Compared with the state before the move, so going from one active parent to another runs
    // neither step.
    const bool nowActive =
        activeSelf_ && (parent ? parent->activeInHierarchy_ : scene_ && scene_->running());
    if (nowActive && !wasActive) engine_.lifecycle().activate(*this);
    if (!nowActive && wasActive) engine_.lifecycle().deactivate(*this);
}

SceneObject& SceneObject::addChild(std::unique_ptr<SceneObject> child) {
    SceneObject& added = *child;
    added.parent_ = this;
    added.transform_.forgetWorld();
    children_.push_back(std::move(child));
    engine_.moveToScene(added, scene_);
    if (added.activeSelf_ && activeInHierarchy_) engine_.lifecycle().activate(added);
    return added;
}

void SceneObject::attach(std::unique_ptr<Component> component, std::uint8_t steps) {
    component->owner_ = this;
    component->steps_ = steps;
    Component& added = *component;
    components_.push_back(std::move(component));
    engine_.lifecycle().componentAdded(added);
}

}  // namespace engine
