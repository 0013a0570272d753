#include "ui/UiDrawList.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <utility>

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/FocusRing.h"
#include "ui/Image.h"
#include "ui/Picture.h"
#include "ui/RectTransform.h"
#include "ui/Sprite.h"
#include "ui/Text.h"

namespace ui {

namespace {

using engine::Vec2;

engine::Color times(engine::Color a, engine::Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

/// Written so that NaN has no area.
bool hasArea(const Rect& r) {
    return r.width > 0.0f && r.height > 0.0f;
}

/// A button's look is the image on its own object.
engine::Color buttonTintOn(const engine::SceneObject& object) {
    const Button* button = object.getComponent<Button>();
    if (!button || !button->enabled()) return {};
    return button->tint();
}

/// Where the text's block sits in its rectangle, as fractions of the room left over.
Vec2 placementOf(Text::Alignment alignment) {
    switch (alignment) {
        case Text::Alignment::TopLeft:
            return {0.0f, 1.0f};
        case Text::Alignment::Top:
            return {0.5f, 1.0f};
        case Text::Alignment::TopRight:
            return {1.0f, 1.0f};
        case Text::Alignment::Left:
            return {0.0f, 0.5f};
        case Text::Alignment::Center:
            return {0.5f, 0.5f};
        case Text::Alignment::Right:
            return {1.0f, 0.5f};
        case Text::Alignment::BottomLeft:
            return {0.0f, 0.0f};
        case Text::Alignment::Bottom:
            return {0.5f, 0.0f};
        case Text::Alignment::BottomRight:
            return {1.0f, 0.0f};
    }
    return {0.5f, 0.5f};
}

/// The element's own turn on the screen, about its pivot as drawn.
void turnWith(const RectTransform& element, const Rect& shown, UiQuad& quad) {
    quad.rotation = element.transform().localEulerAngles().z;
    quad.pivot = shown.min() + element.pivot() * shown.size();
}

/// The focus ring's look, in reference units and colours: a light wash over the element, a
/// bright band a little outside it and a dark edge around the band, so it reads on any page.
constexpr float kRingGap = 3.0f;
constexpr float kRingBand = 5.0f;
constexpr float kRingEdge = 2.0f;
constexpr engine::Color kRingWash{1.0f, 1.0f, 1.0f, 0.22f};
constexpr engine::Color kRingBright{1.0f, 0.84f, 0.1f, 1.0f};
constexpr engine::Color kRingDark{0.05f, 0.05f, 0.08f, 0.85f};

UiQuad plainQuad(Vec2 min, Vec2 max, engine::Color color) {
    UiQuad quad;
    quad.min = min;
    quad.max = max;
    quad.color = color;
    return quad;
}

/// A frame of `width` pixels just inside the rectangle from `min` to `max`.
std::array<UiQuad, 4> frameQuads(Vec2 min, Vec2 max, float width, engine::Color color) {
    return {plainQuad(min, {max.x, min.y + width}, color),
            plainQuad({min.x, max.y - width}, max, color),
            plainQuad({min.x, min.y + width}, {min.x + width, max.y - width}, color),
            plainQuad({max.x - width, min.y + width}, {max.x, max.y - width}, color)};
}

LineAlign lineAlignOf(Text::Alignment alignment) {
    const float x = placementOf(alignment).x;
    if (x < 0.5f) return LineAlign::Left;
    if (x > 0.5f) return LineAlign::Right;
    return LineAlign::Center;
}

}  // namespace

UiDrawList::UiDrawList(std::filesystem::path fontFile) : texts_(std::move(fontFile)) {}

const std::vector<UiQuad>& UiDrawList::build(const engine::Engine& engine) {
    layered_.clear();
    quads_.clear();
    if (engine.screenWidth() <= 0 || engine.screenHeight() <= 0) return quads_;
    const FocusRing* ring = engine.findService<FocusRing>();
    focused_ = ring ? ring->element() : nullptr;
    focusedCanvas_ = nullptr;
    for (const engine::Scene* scene : engine.loadedScenes())
        for (const auto& root : scene->roots()) visit(*root, nullptr, layered_);
    // Over everything else of its canvas order: neighbours drawn later do not cut the ring.
    if (focusedCanvas_) addRing(*focused_, *focusedCanvas_, layered_);
    // By sort order, keeping the walk's order within one; through a list of places, since a
    // stable sort of the quads themselves would allocate its room anew each frame.
    order_.resize(layered_.size());
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    std::sort(order_.begin(), order_.end(), [this](std::size_t a, std::size_t b) {
        const int orderA = layered_[a].sortOrder;
        const int orderB = layered_[b].sortOrder;
        return orderA != orderB ? orderA < orderB : a < b;
    });
    for (const std::size_t i : order_) quads_.push_back(std::move(layered_[i].quad));
    return quads_;
}

void UiDrawList::visit(const engine::SceneObject& object, const Canvas* canvas,
                       std::vector<Layered>& out) {
    if (!object.activeInHierarchy()) return;
    if (const Canvas* own = object.getComponent<Canvas>()) canvas = own;
    if (canvas && canvas->isActiveAndEnabled()) {
        for (const auto& c : object.components()) {
            if (!c->isAlive() || !c->enabled()) continue;
            if (const auto* image = dynamic_cast<const Image*>(c.get()))
                addImage(*image, canvas->sortOrder(), out);
            else if (const auto* text = dynamic_cast<const Text*>(c.get()))
                addText(*text, *canvas, out);
        }
    }
    for (const auto& child : object.children()) visit(*child, canvas, out);
    if (canvas && canvas->isActiveAndEnabled() && &object == focused_) focusedCanvas_ = canvas;
}

void UiDrawList::addRing(const engine::SceneObject& object, const Canvas& canvas,
                         std::vector<Layered>& out) {
    const RectTransform* element = object.getComponent<RectTransform>();
    if (!element) return;
    const Rect shown = element->screenRect();
    if (!hasArea(shown)) return;
    const float unit = canvas.scaleFactor();
    const int order = canvas.sortOrder();
    out.push_back({order, plainQuad(shown.min(), shown.max(), kRingWash)});
    const Vec2 bandOut(unit * (kRingGap + kRingBand));
    const Vec2 edgeOut = bandOut + Vec2(unit * kRingEdge);
    for (UiQuad& quad :
         frameQuads(shown.min() - bandOut, shown.max() + bandOut, unit * kRingBand, kRingBright))
        out.push_back({order, std::move(quad)});
    for (UiQuad& quad :
         frameQuads(shown.min() - edgeOut, shown.max() + edgeOut, unit * kRingEdge, kRingDark))
        out.push_back({order, std::move(quad)});
}

void UiDrawList::addImage(const Image& image, int sortOrder, std::vector<Layered>& out) {
    const RectTransform* element = image.object().getComponent<RectTransform>();
    if (!element) return;
    const Rect shown = element->screenRect();
    const float fill = image.fillAmount();
    const engine::Color color = times(image.color(), buttonTintOn(image.object()));
    if (!hasArea(shown) || !(fill > 0.0f) || !(color.a > 0.0f)) return;
    UiQuad quad;
    quad.color = color;
    // Filled from the left: the quad and the part of the sprite shown shrink together.
    quad.min = shown.min();
    quad.max = {shown.x + shown.width * fill, shown.y + shown.height};
    if (const std::shared_ptr<Sprite>& sprite = image.sprite()) {
        const Picture& picture = *sprite->picture();
        const Vec2 pictureSize(static_cast<float>(picture.width()),
                               static_cast<float>(picture.height()));
        const Rect part = sprite->rect();
        quad.uvMin = part.min() / pictureSize;
        quad.uvMax = Vec2(part.x + part.width * fill, part.y + part.height) / pictureSize;
        quad.picture = sprite->picture();
    }
    turnWith(*element, shown, quad);
    out.push_back({sortOrder, std::move(quad)});
}

void UiDrawList::addText(const Text& text, const Canvas& canvas, std::vector<Layered>& out) {
    const RectTransform* element = text.object().getComponent<RectTransform>();
    if (!element || text.text().empty() || !(text.color().a > 0.0f)) return;
    const Rect layout = element->rect();
    const Rect shown = element->screenRect();
    if (!hasArea(layout) || !hasArea(shown)) return;
    // Rendered at the size it takes on the screen, so the text is crisp.
    const auto pixelSize =
        static_cast<int>(std::lround(static_cast<float>(text.size()) * canvas.scaleFactor()));
    // Wrapped and if need be shrunk to stay within the rectangle.
    std::shared_ptr<const Picture> picture =
        texts_.rasterize(text.text(), pixelSize, lineAlignOf(text.alignment()),
                         static_cast<int>(layout.width), static_cast<int>(layout.height));
    if (!picture) return;
    const Vec2 size(static_cast<float>(picture->width()), static_cast<float>(picture->height()));
    // Placed on whole pixels of the layout, then scaled with the rectangle by the Transform
    // scales, so a popup that grows in takes its texts along.
    const Vec2 placed =
        glm::round(layout.min() + (layout.size() - size) * placementOf(text.alignment()));
    const Vec2 scale = shown.size() / layout.size();
    UiQuad quad;
    quad.min = shown.min() + (placed - layout.min()) * scale;
    quad.max = quad.min + size * scale;
    quad.color = text.color();
    quad.picture = std::move(picture);
    turnWith(*element, shown, quad);
    out.push_back({canvas.sortOrder(), std::move(quad)});
}

}  // namespace ui
