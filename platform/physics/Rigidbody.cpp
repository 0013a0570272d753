/*
 * Holds the settings of a simulated body and pushes them into the Bullet body owned by its
 * collision entry. Setters store a value and hand it to an apply step; onEnable runs all the apply
 * steps before the body joins the world, so fields filled in without a setter take effect there. A
 * kinematic body takes another path: velocities written to it are held until it turns dynamic, and
 * forces are dropped. Moves to a pose are queued and reach the transform when applyPendingMove is
 * called.
 */
#include "Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "BulletMath.h"
#include "CollisionEntry.h"
#include "Constraints.h"
#include "PhysicsWorld.h"
#include "engine/Engine.h"
#include "engine/FieldVisitor.h"

namespace physics {

namespace {

// Bullet takes a mass of 0 as a static body, so masses are raised to this on use.
constexpr float kMinMass = 0.0001f;

/// Bullet's damping d for a decay rate per second: (1 - d)^t = e^(-rate t).
btScalar dampingFor(float ratePerSecond) {
    // Written as a negation so that NaN also gives 0. A rate of 0.05 gives d = 1 - e^(-0.05),
    // about 0.0488.
    if (!(ratePerSecond > 0.0f)) return 0.0f;
    return 1.0f - std::exp(-ratePerSecond);
}

// A set bit gives its axis the factor 0: a mask with only yBit set returns (1, 0, 1).
btVector3 freeAxes(int mask, int xBit, int yBit, int zBit) {
    return {(mask & xBit) ? 0.0f : 1.0f, (mask & yBit) ? 0.0f : 1.0f, (mask & zBit) ? 0.0f : 1.0f};
}

}  // namespace

Rigidbody::Rigidbody() : entry_(std::make_unique<CollisionEntry>(*this)) {}

// Defined here because the unique_ptr needs the complete CollisionEntry to delete it.
Rigidbody::~Rigidbody() = default;

PhysicsWorld& Rigidbody::world() const {
    return engine().service<PhysicsWorld>();
}

void Rigidbody::reflect(engine::FieldVisitor& visitor) {
    visitor.field("mass", mass_);
    visitor.field("drag", drag_);
    visitor.field("angularDrag", angularDrag_);
    visitor.field("useGravity", useGravity_);
    visitor.field("isKinematic", isKinematic_);
    visitor.field("constraints", constraints_);
}

void Rigidbody::onEnable() {
    // Motion comes before constraints, so that a held velocity handed over here is masked by the
    // current frozen axes.
    applyMotion();
    applyDamping();
    applyConstraints();
    applyGravity();
    world().addBody(*this);
    registered_ = true;
}

void Rigidbody::onDisable() {
    // Without a matching onEnable there is nothing to take out of the world.
    if (!registered_) return;
    registered_ = false;
    world().removeBody(*this);
}

void Rigidbody::applyMotion() {
    // True on the first call and when the kinematic state differs from the one last applied; a
    // mere change of mass updates the entry and skips the velocity handover below.
    const bool turning = !motionApplied_ || appliedKinematic_ != isKinematic_;
    entry_->setMotion(isKinematic_, std::max(mass_, kMinMass), !sleepingAllowed_);
    if (!turning) return;
    // Read before the flag is set: a body first applied as dynamic is not given the held
    // velocities, which would overwrite one set before onEnable.
    const bool wasApplied = motionApplied_;
    motionApplied_ = true;
    appliedKinematic_ = isKinematic_;
    if (isKinematic_) {
        // Whatever was held so far is dropped; only velocities written after this can start the
        // body later.
        heldVelocity_ = {0, 0, 0};
        heldAngularVelocity_ = {0, 0, 0};
    } else if (wasApplied) {
        btRigidBody& body = entry_->body();
        // Bullet's velocity setters do not apply the axis factors, so frozen axes are zeroed by
        // hand.
        body.setLinearVelocity(toBullet(heldVelocity_) * body.getLinearFactor());
        body.setAngularVelocity(toBullet(heldAngularVelocity_) * body.getAngularFactor());
    }
}

void Rigidbody::applyDamping() {
    entry_->body().setDamping(dampingFor(drag_), dampingFor(angularDrag_));
}

void Rigidbody::applyConstraints() {
    btRigidBody& body = entry_->body();
    const btVector3 linear =
        freeAxes(constraints_, kFreezePositionX, kFreezePositionY, kFreezePositionZ);
    const btVector3 angular =
        freeAxes(constraints_, kFreezeRotationX, kFreezeRotationY, kFreezeRotationZ);
    body.setLinearFactor(linear);
    body.setAngularFactor(angular);
    // The factors act on later forces and impulses only, so speed already on a newly frozen axis
    // must be removed: (3, 2, 0) with Y frozen becomes (3, 0, 0).
    body.setLinearVelocity(body.getLinearVelocity() * linear);
    body.setAngularVelocity(body.getAngularVelocity() * angular);
    // Bullet's gyroscopic term turns a spinning body about every axis, frozen ones too.
    const int gyroscopic = BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    // The factors are exactly 0 or 1, so the comparison is exact, and one frozen rotation axis is
    // enough to turn the term off.
    body.setFlags(angular == btVector3(1, 1, 1) ? body.getFlags() | gyroscopic
                                                : body.getFlags() & ~gyroscopic);
}

void Rigidbody::applyGravity() {
    btRigidBody& body = entry_->body();
    if (useGravity_) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(toBullet(PhysicsWorld::gravity()));
    } else {
        // Without this flag Bullet gives a dynamic body the world's gravity when it is added,
        // overwriting the zero set below.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    // A sleeping body would not react to the new gravity.
    body.activate(true);
}

void Rigidbody::setMass(float kilograms) {
    if (!std::isfinite(kilograms)) return;
    mass_ = kilograms;
    // Before the first onEnable only the field changes. Zero or negative masses are stored as
    // given, so mass() returns them unraised.
    if (motionApplied_) applyMotion();
}

void Rigidbody::setDrag(float perSecond) {
    drag_ = perSecond;
    applyDamping();
}

void Rigidbody::setAngularDrag(float perSecond) {
    angularDrag_ = perSecond;
    applyDamping();
}

void Rigidbody::setUseGravity(bool useGravity) {
    useGravity_ = useGravity;
    applyGravity();
}

void Rigidbody::setKinematic(bool isKinematic) {
    if (isKinematic_ == isKinematic) return;
    isKinematic_ = isKinematic;
    if (motionApplied_) applyMotion();
}

void Rigidbody::setConstraints(int mask) {
    constraints_ = mask;
    applyConstraints();
    // A resting body freed on an axis has to wake before it can move along it.
    entry_->body().activate(true);
}

void Rigidbody::setSleepingAllowed(bool allowed) {
    sleepingAllowed_ = allowed;
    if (allowed) {
        entry_->allowSleeping();
    } else if (!isKinematic_) {
        // For a kinematic body the stored flag reaches the entry with the next applyMotion, such
        // as when it turns dynamic.
        entry_->body().forceActivationState(DISABLE_DEACTIVATION);
    }
}

bool Rigidbody::isSleeping() const {
    // A body that merely wants to deactivate still counts as awake.
    return entry_->body().getActivationState() == ISLAND_SLEEPING;
}

engine::Vec3 Rigidbody::velocity() const {
    return toEngine(entry_->body().getLinearVelocity());
}

engine::Vec3 Rigidbody::angularVelocity() const {
    return toEngine(entry_->body().getAngularVelocity());
}

void Rigidbody::setVelocity(const engine::Vec3& velocity) {
    if (!isFinite(velocity)) return;
    if (isKinematic_) {
        // Held without the axis factors, which are applied at the handover. velocity() does not
        // return this value, as it reads the Bullet body.
        heldVelocity_ = velocity;
        return;
    }
    btRigidBody& body = entry_->body();
    body.setLinearVelocity(toBullet(velocity) * body.getLinearFactor());
    body.activate(true);
}

void Rigidbody::setAngularVelocity(const engine::Vec3& radiansPerSecond) {
    if (!isFinite(radiansPerSecond)) return;
    if (isKinematic_) {
        heldAngularVelocity_ = radiansPerSecond;
        return;
    }
    btRigidBody& body = entry_->body();
    body.setAngularVelocity(toBullet(radiansPerSecond) * body.getAngularFactor());
    body.activate(true);
}

void Rigidbody::addForce(const engine::Vec3& force, ForceMode mode) {
    if (isKinematic_ || !isFinite(force)) return;
    btRigidBody& body = entry_->body();
    const btVector3 f = toBullet(force);
    switch (mode) {
        case ForceMode::Force:
            // Forces gather until the next step, while an impulse changes the velocity at once;
            // Bullet applies the linear factor to both.
            body.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass, so multiplying by it first cancels that: 10 on a body of
            // 2 kg becomes a force of 20 and an acceleration of 10.
            body.applyCentralForce(f * std::max(mass_, kMinMass));
            break;
        case ForceMode::Impulse:
            body.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Writes the velocity directly, past Bullet's own masking, so the factor is applied
            // here.
            body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor());
            break;
    }
    body.activate(true);
}

void Rigidbody::addRelativeForce(const engine::Vec3& force, ForceMode mode) {
    addForce(transform().rotation() * force, mode);
}

void Rigidbody::movePosition(const engine::Vec3& position) {
    // A second call before the move is applied replaces the first.
    if (isFinite(position)) pendingPosition_ = position;
}

void Rigidbody::moveRotation(const engine::Quat& rotation) {
    const bool finite = std::isfinite(rotation.w) && std::isfinite(rotation.x) &&
                        std::isfinite(rotation.y) && std::isfinite(rotation.z);
    // A quaternion of length 0 describes no rotation; other lengths are queued without being
    // normalised here.
    if (finite && glm::length(rotation) > 0.0f) pendingRotation_ = rotation;
}

bool Rigidbody::applyPendingMove() {
    if (!pendingPosition_ && !pendingRotation_) return false;
    if (pendingPosition_) transform().setPosition(*pendingPosition_);
    if (pendingRotation_) transform().setRotation(*pendingRotation_);
    // Cleared so that a queued move is written once and does not pull the object back later.
    pendingPosition_.reset();
    pendingRotation_.reset();
    return true;
}

}  // namespace physics
