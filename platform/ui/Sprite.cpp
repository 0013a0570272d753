/*
 * Builds sprites that are known to lie within their picture: load takes the whole of a file's
 * picture and passes it through the same checks in make as any other rectangle.
 */
#include "ui/Sprite.h"

#include "ui/Picture.h"

namespace ui {

Sprite::Sprite(Token, std::shared_ptr<const Picture> picture, Rect rect, engine::Vec2 pivot,
               float pixelsPerUnit)
    : picture_(std::move(picture)), rect_(rect), pivot_(pivot), pixelsPerUnit_(pixelsPerUnit) {}

// The far edges may touch the picture's: in one 64 pixels wide, x 32 with width 32 passes and
// width 33 gives none.
std::shared_ptr<Sprite> Sprite::make(std::shared_ptr<const Picture> picture, Rect rect,
                                     engine::Vec2 pivot, float pixelsPerUnit) {
    if (!picture) return nullptr;
    // Written so that NaN fails every test.
    const bool inside = rect.x >= 0.0f && rect.y >= 0.0f && rect.width > 0.0f &&
                        rect.height > 0.0f &&
                        rect.x + rect.width <= static_cast<float>(picture->width()) &&
                        rect.y + rect.height <= static_cast<float>(picture->height());
    if (!inside || !(pixelsPerUnit > 0.0f)) return nullptr;
    return std::make_shared<Sprite>(Token{}, std::move(picture), rect, pivot, pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::load(const std::filesystem::path& file) {
    std::shared_ptr<const Picture> picture = Picture::load(file);
    // Measured before the picture is moved into make, which leaves this pointer empty.
    const Rect whole{0.0f, 0.0f, static_cast<float>(picture->width()),
                     static_cast<float>(picture->height())};
    return make(std::move(picture), whole, {0.5f, 0.5f}, kDefaultPixelsPerUnit);
}

}  // namespace ui
