#pragma once

namespace tween {

/// One axis of a position, for moves that change that coordinate only.
enum class Axis { X, Y, Z };

}  // namespace tween
