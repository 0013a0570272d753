#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "ui/Rect.h"

namespace ui {

enum class Direction { Left, Right, Up, Down };

/// The rectangle a focus on `rects[from]` moves to when an arrow in `direction` is pressed (up
/// is up on the screen). Candidates lie beyond it that way (both their edges past its edges);
/// those sharing its row (left, right) or column (up, down) come first, and of the others only
/// those whose middle lies more that way than across count. Then the nearest wins, a gap along
/// the way counting more than an offset across it; ties go to the earlier rectangle. None when
/// nothing lies that way, or `from` is out of range.
std::optional<std::size_t> nextInDirection(std::span<const Rect> rects, std::size_t from,
                                           Direction direction);

}  // namespace ui
