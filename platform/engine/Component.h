#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "Ref.h"

namespace engine {

class Engine;
class FieldVisitor;
class SceneObject;
class Sequence;
class Transform;
struct Collision;

/// A behaviour attached to a scene object. All steps run on the main thread; see Engine for the
/// frame order. Overrides of the steps are public so the engine can tell which steps a type has.
class Component : public Identity {
public:
    Component() = default;
    virtual ~Component() = default;

    SceneObject& object() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    /// Turns the component's own switch; enabled/disabled steps follow while its object is active.
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    /// Creation step: once, when the object first becomes active in the hierarchy.
    virtual void onCreate() {}
    /// Each time the component becomes active and enabled / stops being so.
    virtual void onEnable() {}
    virtual void onDisable() {}
    /// Once, before the first every-frame step.
    virtual void onFirstFrame() {}
    virtual void onUpdate() {}
    /// Once per fixed step of game time, before the physics world steps.
    virtual void onPhysicsStep() {}
    /// After every-frame steps, scheduled calls, sequences and tweens.
    virtual void onLateUpdate() {}
    /// Reports from the physics step; `other` is the other object's collider.
    virtual void onTriggerEnter(Component& other) { (void)other; }
    virtual void onTriggerStay(Component& other) { (void)other; }
    virtual void onCollisionEnter(const Collision& collision) { (void)collision; }
    /// When the object is destroyed or its scene unloaded (only if the creation step ran).
    virtual void onDestroy() {}

    /// The values a scene file sets up (not the state the code keeps).
    virtual void reflect(FieldVisitor& visitor) { (void)visitor; }

    /// Runs the sequence's body at once up to its first wait; it then resumes in later frames
    /// until it ends or this component is destroyed.
    void start(Sequence sequence);
    /// Starts the sequence returned by this component's operation of that name (registered in
    /// the component registry), as a scene binding would.
    void start(std::string_view sequenceName);
    /// Calls `call` after `delaySeconds` of game time, never in the current frame.
    void schedule(std::string name, double delaySeconds, std::function<void()> call);
    /// Cancels every pending call of that name on this component.
    void cancelScheduled(std::string_view name);
    bool isScheduled(std::string_view name) const;

    // Which steps a concrete type overrides, so the engine only walks components that have them.
    enum Steps : std::uint8_t { kUpdate = 1, kPhysicsStep = 2, kLateUpdate = 4 };
    template <class T>
    static constexpr std::uint8_t stepsOf() {
        std::uint8_t steps = 0;
        if (!std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>) steps |= kUpdate;
        if (!std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>)
            steps |= kPhysicsStep;
        if (!std::is_same_v<decltype(&T::onLateUpdate), void (Component::*)()>)
            steps |= kLateUpdate;
        return steps;
    }

private:
    friend class SceneObject;
    friend class Lifecycle;

    SceneObject* owner_ = nullptr;
    std::uint8_t steps_ = 0;
    bool enabled_ = true;
    bool created_ = false;         // the creation step ran
    bool enableReported_ = false;  // onEnable ran without a matching onDisable
    bool firstFrameDone_ = false;
    bool destroyed_ = false;
};

}  // namespace engine
