#pragma once

#include <memory>
#include <utility>

#include "engine/Component.h"
#include "engine/Math.h"

namespace ui {
class Sprite;
}

namespace render {

/// A sprite shown in the 3D world (light glows, flat effects): a quad in its object's local XY
/// plane, the sprite's rectangle at its pixels per unit about its pivot, tinted by a colour.
/// It draws while it is enabled and its object is active in the hierarchy; the game switches
/// sprites by showing and hiding their objects.
class SpriteRenderer : public engine::Component {
public:
    const std::shared_ptr<ui::Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<ui::Sprite> sprite) { sprite_ = std::move(sprite); }
    engine::Color color() const { return color_; }
    void setColor(engine::Color color) { color_ = color; }

    void onCreate() override;
    void reflect(engine::FieldVisitor& visitor) override;

private:
    std::shared_ptr<ui::Sprite> sprite_;
    engine::Color color_;
};

}  // namespace render
