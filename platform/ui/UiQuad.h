#pragma once

#include <array>
#include <cmath>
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
    /// Degrees counter-clockwise on the screen that the rectangle is turned by about `pivot`
    /// (screen pixels): a UI element's own turn about its pivot, as a steering wheel shows it.
    float rotation = 0.0f;
    engine::Vec2 pivot{0.0f, 0.0f};

    /// The corners as drawn, counter-clockwise from the one at `min`.
    std::array<engine::Vec2, 4> corners() const {
        std::array<engine::Vec2, 4> c{min, engine::Vec2(max.x, min.y), max,
                                      engine::Vec2(min.x, max.y)};
        if (rotation == 0.0f) return c;
        const float cosine = std::cos(glm::radians(rotation));
        const float sine = std::sin(glm::radians(rotation));
        for (engine::Vec2& corner : c) {
            const engine::Vec2 d = corner - pivot;
            corner = pivot + engine::Vec2(d.x * cosine - d.y * sine, d.x * sine + d.y * cosine);
        }
        return c;
    }
};

}  // namespace ui
