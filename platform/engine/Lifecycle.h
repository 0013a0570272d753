#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class Component;
class SceneObject;

/// Runs the component steps that follow from showing, hiding and destroying objects, and keeps
/// the per-step lists in creation order (the order the creation steps ran).
class Lifecycle {
public:
    /// `object` became active in the hierarchy (or its scene started): creation steps of the
    /// newly active subtree first, then its enabled steps.
    void activate(SceneObject& object);
    /// The same for several roots at once, as one pass (a scene starting).
    void activate(const std::vector<SceneObject*>& roots);
    /// `object` stops being active in the hierarchy: disabled steps of its subtree.
    void deactivate(SceneObject& object);
    /// Disabled and destroyed steps, then every identity of the subtree released.
    void destroy(SceneObject& object);

    void componentAdded(Component& component);
    void setEnabled(Component& component, bool enabled);

    /// Frame step 3: first-frame steps, repeated until none is pending.
    void runFirstFrameSteps();
    void runUpdates();
    void runPhysicsSteps();
    void runLateUpdates();
    /// Drops destroyed components from the lists (end of frame).
    void compact();

    /// Components whose creation step ran and that are not destroyed, in creation order.
    const std::vector<Component*>& created() const { return created_; }

private:
    static void collectNewlyActive(SceneObject& object, std::vector<SceneObject*>& out);
    static bool takesSteps(const Component& component);
    template <class Step>
    static void runStep(const std::vector<Component*>& list, Step step);
    void create(Component& component);
    static void enable(Component& component);
    static void disable(Component& component);

    std::vector<Component*> created_;
    std::vector<Component*> updates_;
    std::vector<Component*> physicsSteps_;
    std::vector<Component*> lateUpdates_;
    std::vector<Component*> firstFramePending_;
    bool dirty_ = false;
};

}  // namespace engine
