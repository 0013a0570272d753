/*
 * Computes where a UI element lies on the screen. rect() lays the element out in pixels from its
 * parent's rectangle, recursing up to the canvas or, without one, the whole screen. screenRect()
 * then applies the local scales of the element and its ancestors to that result. Nothing is
 * cached, so a change to an anchor, a transform or the canvas shows in the next call.
 */
#include "ui/RectTransform.h"

#include <utility>

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "ui/Canvas.h"

namespace ui {

namespace {

Rect screenOf(const engine::Engine& engine) {
    return {0.0f, 0.0f, static_cast<float>(engine.screenWidth()),
            static_cast<float>(engine.screenHeight())};
}

/// `r` scaled about `center`. A negative scale mirrors the rectangle: its corners swap back so
/// the width and height keep their sign (an empty rectangle stays empty).
Rect scaledAbout(const Rect& r, engine::Vec2 center, engine::Vec2 scale) {
    engine::Vec2 lo = center + (r.min() - center) * scale;
    engine::Vec2 hi = center + (r.max() - center) * scale;
    if (scale.x < 0.0f) std::swap(lo.x, hi.x);
    // For example, x from 10 to 30 scaled by -1 about 10 gives lo 10 and hi -10; swapped, the
    // rectangle runs from -10 to 10 and keeps its width of 20.
    if (scale.y < 0.0f) std::swap(lo.y, hi.y);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace

engine::SceneObject& RectTransform::addElement(engine::SceneObject& parent, const char* name,
                                               engine::Vec2 size, engine::Vec2 offset,
                                               engine::Vec2 anchor) {
    engine::SceneObject& o = parent.engine().createObject(name, &parent);
    auto& rect = o.addComponent<RectTransform>();
    // Both anchors on one point give the element a size independent of its parent's.
    rect.setAnchors(anchor, anchor);
    rect.setSize(size);
    rect.setOffset(offset);
    return o;
}

// The nearest canvas, starting with this element's own object.
Canvas* RectTransform::canvas() const {
    for (const engine::SceneObject* o = &object(); o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>()) return c;
    return nullptr;
}

// Ancestors without a RectTransform are skipped. The search ends at a canvas before looking for a
// RectTransform there, so parentRect() takes the canvas's own rectangle instead.
const RectTransform* RectTransform::parentElement() const {
    if (object().getComponent<Canvas>()) return nullptr;
    for (const engine::SceneObject* o = object().parent(); o; o = o->parent()) {
        if (o->getComponent<Canvas>()) return nullptr;
        if (const auto* element = o->getComponent<RectTransform>()) return element;
    }
    return nullptr;
}

Rect RectTransform::parentRect() const {
    if (const RectTransform* parent = parentElement()) return parent->rect();
    if (const Canvas* c = canvas()) return c->rect();
    return screenOf(engine());
}

Rect RectTransform::rect() const {
    const Canvas* c = canvas();
    // On the canvas object itself, anchors, size and offset have no effect.
    if (c && &c->object() == &object()) return c->rect();
    const float scale = c ? c->scaleFactor() : 1.0f;
    const Rect parent = parentRect();
    const engine::Vec2 anchorLo = parent.min() + anchorMin_ * parent.size();
    const engine::Vec2 anchorHi = parent.min() + anchorMax_ * parent.size();
    // The object's local position adds to the offset, in the same unscaled canvas units.
    const engine::Vec2 moved =
        offset_ + engine::Vec2(transform().localPosition().x, transform().localPosition().y);
    // The anchor span is already in pixels, so only the size is scaled. With anchors 0 and 1, the
    // size is added to the parent's: -20 at scale 1 in a parent 800 wide gives 780.
    const engine::Vec2 sizePx = (anchorHi - anchorLo) + size_ * scale;
    const engine::Vec2 pivotPoint = anchorLo + (anchorHi - anchorLo) * pivot_ + moved * scale;
    // Example: parent 800 x 600 at the origin, anchors and pivot at 0.5, size 100 x 50, offset
    // (10, 0), no local position, scale 2. The pivot point is (420, 300) and the size 200 x 100,
    // so the corner is (320, 250).
    const engine::Vec2 lo = pivotPoint - pivot_ * sizePx;
    return {lo.x, lo.y, sizePx.x, sizePx.y};
}

// Scales `r`, which may be a descendant's rectangle, about this element's pivot as laid out before
// any scaling.
Rect RectTransform::scaledByOwnTransform(const Rect& r) const {
    const Rect own = rect();
    const engine::Vec2 pivotPoint = own.min() + pivot_ * own.size();
    const engine::Vec2 scale(transform().localScale().x, transform().localScale().y);
    return scaledAbout(r, pivotPoint, scale);
}

Rect RectTransform::screenRect() const {
    if (object().getComponent<Canvas>()) return rect();
    Rect r = scaledByOwnTransform(rect());
    // Goes from the inside out: each ancestor's pivot comes from its unscaled layout, which
    // matches `r` only while no scale from that level or above has been applied.
    for (const RectTransform* a = parentElement(); a; a = a->parentElement())
        r = a->scaledByOwnTransform(r);
    return r;
}

void RectTransform::reflect(engine::FieldVisitor& visitor) {
    visitor.field("anchorMin", anchorMin_);
    visitor.field("anchorMax", anchorMax_);
    visitor.field("pivot", pivot_);
    visitor.field("size", size_);
    visitor.field("offset", offset_);
}

}  // namespace ui
