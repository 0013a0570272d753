#pragma once

#include <memory>

#include "engine/Math.h"

namespace ui {

class Picture;

/// One textured or plain rectangle of the UI as a drawing backend receives it, in screen pixels
/// with the origin at the bottom-left. Quads are drawn in list order, later ones over earlier.
struct UiQuad {
    engine::Vec2 min;
    engine::Vec2 max;
    /// The part of `picture` shown, as fractions of its size from its bottom-left corner.
    engine::Vec2 uvMin{0.0f, 0.0f};
    engine::Vec2 uvMax{1.0f, 1.0f};
    /// Multiplies the picture's colours; alone when there is no picture.
    engine::Color color;
    /// None: a plain rectangle of `color`.
    std::shared_ptr<const Picture> picture;
};

}  // namespace ui
