#pragma once

#include "engine/Math.h"

namespace input {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger (or the mouse acting as one) in the current frame. Positions are screen pixels
/// with the origin at the bottom-left.
struct Touch {
    int id = 0;
    engine::Vec2 position{0, 0};
    /// Movement since the previous frame (0 in the frame it began).
    engine::Vec2 deltaPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

/// A change the front end reports for the next input step: a finger that began, moved, stayed,
/// ended or was canceled at a position.
struct TouchUpdate {
    int id = 0;
    engine::Vec2 position{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace input
