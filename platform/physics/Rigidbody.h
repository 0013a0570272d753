#pragma once

#include <memory>
#include <optional>

#include "ForceMode.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace physics {

class CollisionEntry;
class PhysicsWorld;

/// A simulated body on its object; its shape is made of the object's solid box colliders and
/// those of its descendants that have no Rigidbody of their own (see BoxCollider).
///
/// Dynamic: gravity, forces and contacts move it, and each physics step writes its pose to the
/// object's transform. Kinematic: it stops, ignores forces and gravity, and follows its
/// transform. A transform set directly is a teleport (nothing is carried, no velocity is
/// derived; a dynamic body keeps its velocity); a tween's move or movePosition/moveRotation is
/// kinematic motion (the velocity it implies is derived and what rests on the body rides along).
///
/// Drag: `drag` and `angularDrag` are decay rates per second of game time, v(t) = v * e^(-drag t).
/// Bullet damps a velocity as v * (1 - d)^t, so d = 1 - e^(-drag).
///
/// Velocities are in world space: units per second, radians per second. A body joins the world
/// when its object becomes active and the component is enabled, and leaves it when either stops.
class Rigidbody : public engine::Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    /// Kilograms; below 0.0001 counts as 0.0001.
    float mass() const { return mass_; }
    void setMass(float kilograms);
    float drag() const { return drag_; }
    void setDrag(float perSecond);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float perSecond);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool useGravity);
    bool isKinematic() const { return isKinematic_; }
    /// Turning kinematic stops the body. Turning dynamic starts it with the velocities last
    /// written through setVelocity/setAngularVelocity while it was kinematic (zero if none),
    /// never with what its kinematic motion implied.
    void setKinematic(bool isKinematic);
    /// Frozen axes: a mask of the bits in Constraints.h (world axes).
    int constraints() const { return constraints_; }
    void setConstraints(int mask);
    /// Bodies at rest fall asleep (and cost nothing) unless this is off.
    bool sleepingAllowed() const { return sleepingAllowed_; }
    void setSleepingAllowed(bool allowed);
    bool isSleeping() const;

    engine::Vec3 velocity() const;
    /// Frozen axes keep their zero. On a kinematic body it is only remembered (see setKinematic).
    void setVelocity(const engine::Vec3& velocity);
    engine::Vec3 angularVelocity() const;
    void setAngularVelocity(const engine::Vec3& radiansPerSecond);

    /// A force along world axes (see ForceMode); kinematic bodies ignore it.
    void addForce(const engine::Vec3& force, ForceMode mode = ForceMode::Force);
    /// The same along the object's own axes.
    void addRelativeForce(const engine::Vec3& force, ForceMode mode = ForceMode::Force);
    /// Kinematic motion to a world position / rotation over the next physics step, which
    /// writes it to the transform (a dynamic body is teleported there).
    void movePosition(const engine::Vec3& position);
    void moveRotation(const engine::Quat& rotation);

    void onEnable() override;
    void onDisable() override;
    void reflect(engine::FieldVisitor& visitor) override;

    /// For the physics module: the body's collision object (lives as long as the component).
    CollisionEntry& entry() const { return *entry_; }
    /// For the physics module: writes a pending movePosition/moveRotation to the transform;
    /// false when there was none.
    bool applyPendingMove();

private:
    PhysicsWorld& world() const;
    void applyMotion();
    void applyDamping();
    void applyConstraints();
    void applyGravity();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = 0;
    bool sleepingAllowed_ = true;
    // Last written while kinematic: what the body starts with when it turns dynamic.
    engine::Vec3 heldVelocity_{0, 0, 0};
    engine::Vec3 heldAngularVelocity_{0, 0, 0};
    std::optional<engine::Vec3> pendingPosition_;
    std::optional<engine::Quat> pendingRotation_;
    bool motionApplied_ = false;
    bool appliedKinematic_ = false;
    bool registered_ = false;
    std::unique_ptr<CollisionEntry> entry_;
};

}  // namespace physics
