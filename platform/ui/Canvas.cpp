/*
 * Works out how many screen pixels one layout unit covers, from the engine's current screen size,
 * the reference resolution and the match.
 */
#include "ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"

namespace ui {

Rect Canvas::rect() const {
    return {0.0f, 0.0f, static_cast<float>(engine().screenWidth()),
            static_cast<float>(engine().screenHeight())};
}

float Canvas::match() const {
    // clamp would let NaN through, as comparisons with it are false, and the scale would become
    // NaN.
    if (std::isnan(match_)) return 0.0f;
    return std::clamp(match_, 0.0f, 1.0f);
}

float Canvas::scaleFactor() const {
    const Rect screen = rect();
    // A degenerate reference or a minimised window has no meaningful scale; 1 keeps every rect
    // finite.
    if (!(referenceResolution_.x > 0.0f && referenceResolution_.y > 0.0f)) return 1.0f;
    if (screen.width <= 0.0f || screen.height <= 0.0f) return 1.0f;
    const float byWidth = std::log2(screen.width / referenceResolution_.x);
    const float byHeight = std::log2(screen.height / referenceResolution_.y);
    // For a 2560 by 720 screen and a 1280 by 720 reference the logarithms are 1 and 0, so match 0
    // gives 2, 0.5 about 1.41 and 1 gives 1.
    return std::exp2(byWidth + (byHeight - byWidth) * match());
}

void Canvas::reflect(engine::FieldVisitor& visitor) {
    visitor.field("referenceResolution", referenceResolution_);
    visitor.field("match", match_);
    visitor.field("sortOrder", sortOrder_);
}

}  // namespace ui
