/*
 * Carries visibility and lifetime changes through an object tree and drives the per-frame
 * component steps. Showing, hiding and destroying first gather the affected objects and components
 * into local lists, set their flags, and only then call component code, which may itself change
 * the tree. A component enters the step lists once, in create; its update steps are held back
 * until its first-frame step has run. Destroying only marks components, and compact later drops
 * them from the lists, so the lists never shrink while a step walks them.
 */
#include "Lifecycle.h"

#include <algorithm>

#include "Component.h"
#include "SceneObject.h"

namespace engine {

namespace {

void collectSubtree(SceneObject& object, std::vector<SceneObject*>& out) {
    out.push_back(&object);
    for (const auto& child : object.children()) collectSubtree(*child, out);
}

}  // namespace

// Stops at an object that is hidden, destroyed or already active, together with everything below
// it. Setting the flag while collecting means a nested activate of the same object finds nothing
// left to do.
void Lifecycle::collectNewlyActive(SceneObject& object, std::vector<SceneObject*>& out) {
    if (!object.activeSelf_ || object.destroyed_ || object.activeInHierarchy_) return;
    object.activeInHierarchy_ = true;
    out.push_back(&object);
    for (const auto& child : object.children_) collectNewlyActive(*child, out);
}

void Lifecycle::activate(SceneObject& object) {
    activate(std::vector<SceneObject*>{&object});
}

void Lifecycle::activate(const std::vector<SceneObject*>& roots) {
    std::vector<SceneObject*> objects;
    for (SceneObject* root : roots) collectNewlyActive(*root, objects);

    // Steps may show, hide or destroy objects; each component is checked just before its step.
    std::vector<Component*> components;
    for (SceneObject* o : objects)
        for (const auto& c : o->components_) components.push_back(c.get());
    // Every creation step runs before the first enabled step, so onEnable can count on the other
    // components of the pass having been created, unless their object was hidden meanwhile.
    for (Component* c : components)
        if (c->owner_->activeInHierarchy_) create(*c);
    for (Component* c : components)
        if (c->owner_->activeInHierarchy_ && c->created_) enable(*c);
}

void Lifecycle::deactivate(SceneObject& object) {
    std::vector<SceneObject*> objects;
    collectSubtree(object, objects);
    std::vector<Component*> components;
    for (SceneObject* o : objects) {
        if (!o->activeInHierarchy_) continue;
        // Flags are cleared for the whole subtree before any onDisable runs, so that code already
        // sees all of it as inactive.
        o->activeInHierarchy_ = false;
        for (const auto& c : o->components_) components.push_back(c.get());
    }
    for (Component* c : components) disable(*c);
}

void Lifecycle::destroy(SceneObject& object) {
    if (object.destroyed_) return;
    std::vector<SceneObject*> objects;
    collectSubtree(object, objects);
    std::vector<Component*> components;
    for (SceneObject* o : objects) {
        // Marked before any component code runs: a destroy of the same object from inside
        // onDisable or onDestroy returns at once.
        o->destroyed_ = true;
        o->activeInHierarchy_ = false;
        for (const auto& c : o->components_) components.push_back(c.get());
    }
    for (Component* c : components) disable(*c);
    for (Component* c : components) {
        // Skips components of a child that was destroyed earlier but still hangs in the tree.
        if (c->destroyed_) continue;
        c->destroyed_ = true;
        if (c->created_) c->onDestroy();
    }
    // Identities go last, so a Ref to an object of this subtree can still be followed during
    // onDisable and onDestroy.
    for (Component* c : components) c->releaseIdentity();
    for (SceneObject* o : objects) o->releaseIdentity();
    dirty_ = true;
}

void Lifecycle::componentAdded(Component& component) {
    if (!component.owner_->activeInHierarchy_) return;
    create(component);
    if (component.owner_->activeInHierarchy_) enable(component);
}

void Lifecycle::setEnabled(Component& component, bool enabled) {
    // Before creation, or while the object is hidden, nothing is reported; activate calls enable
    // later, and that reads enabled_ itself.
    if (!component.created_ || !component.owner_->activeInHierarchy_) return;
    if (enabled) {
        enable(component);
    } else {
        disable(component);
    }
}

void Lifecycle::create(Component& c) {
    if (c.created_ || c.destroyed_) return;
    c.created_ = true;
    created_.push_back(&c);
    if (c.steps_ & Component::kUpdate) updates_.push_back(&c);
    if (c.steps_ & Component::kPhysicsStep) physicsSteps_.push_back(&c);
    if (c.steps_ & Component::kLateUpdate) lateUpdates_.push_back(&c);
    firstFramePending_.push_back(&c);
    c.onCreate();
}

void Lifecycle::enable(Component& c) {
    // enableReported_ pairs the calls: onEnable and onDisable alternate, however often showing and
    // enabling overlap.
    if (c.enableReported_ || !c.enabled_ || c.destroyed_) return;
    c.enableReported_ = true;
    c.onEnable();
}

void Lifecycle::disable(Component& c) {
    if (!c.enableReported_) return;
    c.enableReported_ = false;
    c.onDisable();
}

void Lifecycle::runFirstFrameSteps() {
    bool ran = true;
    // Suppose A is hidden and B is active, and B's step creates C. The first pass leaves A, C; the
    // second runs C and leaves A; the third runs nothing, which ends the loop with A still
    // pending.
    while (ran && !firstFramePending_.empty()) {
        ran = false;
        std::vector<Component*> pending;
        pending.swap(firstFramePending_);
        std::vector<Component*> waiting;
        for (Component* c : pending) {
            if (c->destroyed_) continue;
            if (!c->isActiveAndEnabled()) {
                waiting.push_back(c);
                continue;
            }
            c->firstFrameDone_ = true;
            c->onFirstFrame();
            ran = true;
        }
        // Those still waiting were created before the ones the steps just created.
        firstFramePending_.insert(firstFramePending_.begin(), waiting.begin(), waiting.end());
    }
}

// Indexed: a step may create components, which are appended and wait for their first frame.
template <class Step>
void Lifecycle::runStep(const std::vector<Component*>& list, Step step) {
    // The size is read again each round because the list may grow during a step.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component& c = *list[i];
        if (takesSteps(c)) step(c);
    }
}

// Component::isActiveAndEnabled and its first frame done, read here without a call per
// component: every component with a step is asked every frame.
bool Lifecycle::takesSteps(const Component& c) {
    return c.firstFrameDone_ && c.created_ && c.enabled_ && !c.destroyed_ &&
           c.owner_->activeInHierarchy_;
}

void Lifecycle::runUpdates() {
    runStep(updates_, [](Component& c) { c.onUpdate(); });
}

void Lifecycle::runPhysicsSteps() {
    runStep(physicsSteps_, [](Component& c) { c.onPhysicsStep(); });
}

void Lifecycle::runLateUpdates() {
    runStep(lateUpdates_, [](Component& c) { c.onLateUpdate(); });
}

void Lifecycle::compact() {
    if (!dirty_) return;
    dirty_ = false;
    const auto gone = [](const Component* c) { return c->destroyed_; };
    std::erase_if(created_, gone);
    std::erase_if(updates_, gone);
    std::erase_if(physicsSteps_, gone);
    std::erase_if(lateUpdates_, gone);
    std::erase_if(firstFramePending_, gone);
}

}  // namespace engine
