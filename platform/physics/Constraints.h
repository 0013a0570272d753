#pragma once

namespace physics {

/// Bits of `Rigidbody::constraints`: each one freezes motion along or about a world axis.
inline constexpr int kFreezeNone = 0;
inline constexpr int kFreezePositionX = 2;
inline constexpr int kFreezePositionY = 4;
inline constexpr int kFreezePositionZ = 8;
inline constexpr int kFreezeRotationX = 16;
inline constexpr int kFreezeRotationY = 32;
inline constexpr int kFreezeRotationZ = 64;
inline constexpr int kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ;
inline constexpr int kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ;
inline constexpr int kFreezeAll = kFreezePosition | kFreezeRotation;

}  // namespace physics
