#pragma once

#include <memory>
#include <optional>

#include "RaycastHit.h"
#include "engine/EngineService.h"
#include "engine/EngineSystem.h"
#include "engine/Math.h"

namespace engine {
class Engine;
}

namespace physics {

class BoxCollider;
class Rigidbody;

/// The engine's physics world (one per engine, reached as `engine.service<PhysicsWorld>()`).
///
/// Each fixed step of game time (frame step 4, after the components' physics steps):
///  1. colliders and bodies that became active and enabled join, those that stopped leave, and
///     changed transforms reach the world — a kinematic object follows a transform marked as
///     continuous motion (a tween's write, movePosition) with the velocity that motion implies
///     and carries what rests on it; any other change is a teleport;
///  2. the world steps exactly once by the step's length;
///  3. dynamic bodies write their pose to their object's transform;
///  4. contacts are compared with the previous step's and the reports collected: trigger enter
///     when a body's collision object first overlaps a trigger volume (again after it left),
///     trigger stay on each later step while it overlaps, collision enter when two solid
///     collision objects first touch (again after they separated);
/// and then, in `deliverReports`, the reports go to every active and enabled component of both
/// objects (a body's reports go to the Rigidbody's object). `other` is the other side's
/// collider — for a body, a collider on the Rigidbody's own object. Each report is checked
/// just before each call: once either side is destroyed, hidden or disabled, what remains of
/// it is dropped. Handlers may hide, destroy or move objects; such changes reach the world at
/// the next step.
class PhysicsWorld : public engine::EngineService, public engine::EngineSystem {
public:
    explicit PhysicsWorld(engine::Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Units per second per second.
    static engine::Vec3 gravity() { return {0.0f, -9.81f, 0.0f}; }

    /// The closest solid collider on the segment from `from` to `to` (trigger volumes are not
    /// hit); none when nothing is there. Sees colliders and transforms as they are now.
    std::optional<RaycastHit> raycast(const engine::Vec3& from, const engine::Vec3& to);
    /// The first solid collider that a ball of `radius` meets when moved from `from` to `to`,
    /// passing through trigger volumes and through the colliders of `ignored` (a car's own
    /// body; may be none). The hit's `distance` is how far the ball's centre got, its `point`
    /// where it touched. A ball that starts in touch with a box, or partly in it, meets it at
    /// distance 0; one whose centre starts inside a box passes out of it. Sees colliders and
    /// transforms as they are now.
    std::optional<RaycastHit> sphereCast(const engine::Vec3& from, const engine::Vec3& to,
                                         float radius, const Rigidbody* ignored = nullptr);

    void stepWorld(double stepSeconds) override;
    void deliverReports() override;

    // For the physics module's components.
    void addBody(Rigidbody& body);
    void removeBody(Rigidbody& body);
    void addCollider(BoxCollider& collider);
    void removeCollider(BoxCollider& collider);
    /// The collider's size, centre or trigger flag changed.
    void colliderChanged(BoxCollider& collider);

    /// For BulletAccess.h.
    struct State;
    State& state() { return *state_; }

private:
    std::unique_ptr<State> state_;
};

}  // namespace physics
