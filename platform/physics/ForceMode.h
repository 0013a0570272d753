#pragma once

namespace physics {

/// How `Rigidbody::addForce` reads its vector.
enum class ForceMode {
    /// Newtons, applied over the next physics step: the change of velocity is F x step / mass.
    Force,
    /// Units per second per second over the next step, whatever the mass: a x step.
    Acceleration,
    /// Newton seconds, applied at once: the change of velocity is J / mass.
    Impulse,
    /// Units per second, applied at once, whatever the mass.
    VelocityChange,
};

}  // namespace physics
