#pragma once

#include <filesystem>
#include <memory>

#include "engine/Asset.h"
#include "engine/Math.h"
#include "ui/Rect.h"

namespace ui {

class Picture;

/// A part of a picture drawn as an image: a rectangle in the picture's pixels (from its
/// bottom-left corner), a pivot as a fraction of that rectangle, and how many of its pixels make
/// one unit of world size.
class Sprite : public engine::Asset {
    struct Token {};

public:
    static constexpr float kDefaultPixelsPerUnit = 100.0f;

    /// None when the picture is none, the rectangle is empty or not inside the picture, or
    /// `pixelsPerUnit` is not above 0.
    static std::shared_ptr<Sprite> make(std::shared_ptr<const Picture> picture, Rect rect,
                                        engine::Vec2 pivot, float pixelsPerUnit);
    /// The whole picture in a PNG or JPEG file, pivot at its centre, 100 pixels per unit;
    /// throws engine::AssetError.
    static std::shared_ptr<Sprite> load(const std::filesystem::path& file);

    Sprite(Token, std::shared_ptr<const Picture> picture, Rect rect, engine::Vec2 pivot,
           float pixelsPerUnit);

    const std::shared_ptr<const Picture>& picture() const { return picture_; }
    Rect rect() const { return rect_; }
    engine::Vec2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }

private:
    std::shared_ptr<const Picture> picture_;
    Rect rect_;
    engine::Vec2 pivot_;
    float pixelsPerUnit_;
};

}  // namespace ui
