#pragma once

#include <cstdint>

#include "Axis.h"
#include "engine/Math.h"
#include "engine/Transform.h"

namespace tween {

enum class TweenKind : std::uint8_t { Move, MoveAxis, Rotate, RotateTo, ScaleFrom, Value };

/// What a tween changes on its object, and the end value. The start value is read from the
/// object when the delay is over; scale-from and value tweens are given theirs.
struct TweenTarget {
    TweenKind kind = TweenKind::Value;
    engine::Space space = engine::Space::Self;
    Axis axis = Axis::X;
    /// Move: position. Rotate: Euler angles in degrees. ScaleFrom: scale (x and y only).
    engine::Vec3 from{0, 0, 0};
    engine::Vec3 to{0, 0, 0};
    /// RotateTo: world orientations.
    engine::Quat fromRotation{1, 0, 0, 0};
    engine::Quat toRotation{1, 0, 0, 0};
    /// MoveAxis: the coordinate. Value: the reported number.
    float fromValue = 0.0f;
    float toValue = 0.0f;
};

}  // namespace tween
