#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "ui/Rect.h"

namespace ui {

/// The root of a UI layout. Its children are laid out in reference units (a layout made for
/// `referenceResolution` pixels) that scale with the engine's screen, so a layout made for one
/// screen holds on any window.
class Canvas : public engine::Component {
public:
    /// The screen, in pixels with the origin at the bottom-left.
    Rect rect() const;
    /// Screen pixels per reference unit. `match` blends between fitting the width (0) and the
    /// height (1); the blend is geometric, so a screen twice as wide and half as tall as the
    /// reference keeps a scale of 1 at 0.5.
    float scaleFactor() const;

    engine::Vec2 referenceResolution() const { return referenceResolution_; }
    void setReferenceResolution(engine::Vec2 pixels) { referenceResolution_ = pixels; }
    /// Within 0..1.
    float match() const;
    void setMatch(float match) { match_ = match; }
    /// Canvases with a higher order are drawn over, and take pointers before, lower ones.
    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order) { sortOrder_ = order; }

    void reflect(engine::FieldVisitor& visitor) override;

private:
    engine::Vec2 referenceResolution_{1280.0f, 720.0f};
    float match_ = 0.0f;
    int sortOrder_ = 0;
};

}  // namespace ui
