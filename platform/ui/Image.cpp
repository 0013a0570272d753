/*
 * Bounds an image's fill to 0..1 and hands its four fields to a visitor.
 */
#include "ui/Image.h"

#include "engine/FieldVisitor.h"
#include "ui/Sprite.h"

namespace ui {

// Both comparisons are false for NaN, so it falls through to 0.
float Image::clampFill(float amount) {
    if (amount >= 1.0f) return 1.0f;
    if (amount > 0.0f) return amount;
    return 0.0f;
}

void Image::reflect(engine::FieldVisitor& visitor) {
    visitor.field("sprite", sprite_);
    visitor.field("color", color_);
    visitor.field("fillAmount", fillAmount_);
    visitor.field("raycastTarget", raycastTarget_);
}

}  // namespace ui
