#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "ui/Rect.h"

namespace ui {

enum class Direction { Left, Right, Up, Down };

/// The rectangle a focus on `rects[from]` moves to when an arrow in `direction` is pressed: of
/// those lying wholly beyond it that way (as a player reads the screen: up is up), the ones
/// sharing a row (left, right) or a column (up, down) with it come first, then the nearest,
/// gaps along the way counting more than offsets across it. Ties go to the earlier rectangle.
/// None when nothing lies that way, or `from` is out of range.
std::optional<std::size_t> nextInDirection(std::span<const Rect> rects, std::size_t from,
                                           Direction direction);

}  // namespace ui
