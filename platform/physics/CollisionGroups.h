#pragma once

// Internal to the physics module: broadphase filter groups. A pair is considered only when each
// object's group is in the other's mask.
namespace physics::groups {

/// Simulated Rigidbody objects: they meet everything.
inline constexpr int kDynamic = 1;
/// Colliders with no Rigidbody (standing still, or moved by their transform).
inline constexpr int kStatic = 2;
/// Kinematic Rigidbody objects: moved by their transform; they push dynamic bodies and enter
/// trigger volumes, but meet neither static colliders nor each other.
inline constexpr int kKinematic = 4;
/// Trigger volumes: only bodies enter them, so the static ground is never "inside" one.
inline constexpr int kTrigger = 16;

inline constexpr int kSolid = kDynamic | kStatic | kKinematic;

inline constexpr int kDynamicMask = kDynamic | kStatic | kKinematic | kTrigger;
inline constexpr int kStaticMask = kDynamic;
inline constexpr int kKinematicMask = kDynamic | kTrigger;
inline constexpr int kTriggerMask = kDynamic | kKinematic;

}  // namespace physics::groups
