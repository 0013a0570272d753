#pragma once

#include "engine/Math.h"

namespace ui {

/// An axis-aligned rectangle: its bottom-left corner and its size. On the screen, in pixels with
/// the origin at the bottom-left; in a picture, in pixels from the picture's bottom-left.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    engine::Vec2 min() const { return {x, y}; }
    engine::Vec2 max() const { return {x + width, y + height}; }
    engine::Vec2 size() const { return {width, height}; }
    engine::Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Left and bottom edges inside, right and top outside, so two rectangles that share an edge
    /// never both hold a point; an empty rectangle holds nothing.
    bool contains(engine::Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace ui
