#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "ui/Rect.h"

namespace ui {

class Canvas;

/// The layout of a UI element inside its parent's rectangle. Anchors and pivot are fractions of
/// the parent's rectangle and of the element's own; `size` and `offset` are in the canvas's
/// reference units. The element's Transform still applies: its local x and y add to the offset
/// (position tweens move UI), its local scale scales the drawn rectangle about the pivot, and
/// its turn about Z turns what the element draws about the pivot (not its children, nor the
/// rectangle that pointers hit).
class RectTransform : public engine::Component {
public:
    /// A new child of `parent` laid out `size` large, `offset` from the point `anchor` of the
    /// parent's rectangle: how code builds its own pages' elements.
    static engine::SceneObject& addElement(engine::SceneObject& parent, const char* name,
                                           engine::Vec2 size, engine::Vec2 offset,
                                           engine::Vec2 anchor = {0.5f, 0.5f});

    /// The layout rectangle in screen pixels (bottom-left origin), before any Transform scale.
    /// The object of a canvas covers the screen; with no canvas above, the screen is the parent
    /// and a reference unit is a pixel.
    Rect rect() const;
    /// The rectangle as drawn and hit by pointers: `rect()` scaled about the pivot by this
    /// object's Transform scale and then by each UI ancestor's, below the canvas. Rotation is
    /// not applied.
    Rect screenRect() const;
    /// The nearest canvas on this object or above it, or none.
    Canvas* canvas() const;

    engine::Vec2 anchorMin() const { return anchorMin_; }
    engine::Vec2 anchorMax() const { return anchorMax_; }
    void setAnchors(engine::Vec2 min, engine::Vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    engine::Vec2 pivot() const { return pivot_; }
    void setPivot(engine::Vec2 pivot) { pivot_ = pivot; }
    /// Added to the span between the anchors: the whole size when the anchors meet, a margin
    /// (negative to inset) when they are apart.
    engine::Vec2 size() const { return size_; }
    void setSize(engine::Vec2 size) { size_ = size; }
    /// From the anchor point, placed as the pivot within the anchors, to the pivot.
    engine::Vec2 offset() const { return offset_; }
    void setOffset(engine::Vec2 offset) { offset_ = offset; }

    void reflect(engine::FieldVisitor& visitor) override;

private:
    /// The nearest RectTransform above, stopping at the canvas object; none at the top.
    const RectTransform* parentElement() const;
    Rect parentRect() const;
    /// Scales `r` about this element's pivot point by its Transform's local scale.
    Rect scaledByOwnTransform(const Rect& r) const;

    engine::Vec2 anchorMin_{0.5f, 0.5f};
    engine::Vec2 anchorMax_{0.5f, 0.5f};
    engine::Vec2 pivot_{0.5f, 0.5f};
    engine::Vec2 size_{100.0f, 100.0f};
    engine::Vec2 offset_{0.0f, 0.0f};
};

}  // namespace ui
