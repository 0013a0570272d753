#pragma once

#include <memory>
#include <utility>

#include "engine/Component.h"
#include "engine/Math.h"

namespace ui {

class Sprite;

/// A picture on the UI: a sprite tinted by a colour, filled up to a fraction (bars, timers).
class Image : public engine::Component {
public:
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    engine::Color color() const { return color_; }
    void setColor(engine::Color color) { color_ = color; }
    /// Within 0..1 however it was set: a larger value reads 1, a smaller one (or NaN) 0.
    float fillAmount() const { return clampFill(fillAmount_); }
    void setFillAmount(float amount) { fillAmount_ = clampFill(amount); }
    /// Whether the image takes pointers (and so stops them reaching what lies under it).
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool takes) { raycastTarget_ = takes; }

    void reflect(engine::FieldVisitor& visitor) override;

private:
    static float clampFill(float amount);

    std::shared_ptr<Sprite> sprite_;
    engine::Color color_;
    float fillAmount_ = 1.0f;
    bool raycastTarget_ = true;
};

}  // namespace ui
