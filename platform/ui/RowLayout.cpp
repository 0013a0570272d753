/*
 * Each late update measures the active children that have a RectTransform, picks the row count
 * that needs the least shrinking, and writes the result to their anchors, pivots and offsets and
 * to the object's own scale. Candidate arrangements are only measured; just the winner reaches
 * place. Measuring and placing share rowWidth and rowHeight, so the rows placed are as large as
 * those judged to fit. No arrangement is kept between frames.
 */
#include "ui/RowLayout.h"

#include <algorithm>
#include <limits>

#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"

namespace ui {

void RowLayout::reflect(engine::FieldVisitor& visitor) {
    visitor.field("spacing", spacing);
}

void RowLayout::onLateUpdate() {
    const std::vector<RectTransform*> shown = shownChildren();
    if (shown.empty()) return;
    const engine::Vec2 space = room();
    Arrangement best = arrange(shown, 1, space);
    // More rows are tried only while the best still has to shrink, and the strict comparison keeps
    // the fewer rows on a tie.
    for (std::size_t rows = 2; rows <= shown.size() && best.scale < 1.0f; ++rows) {
        const Arrangement a = arrange(shown, rows, space);
        if (a.scale > best.scale) best = a;
    }
    place(shown, best);
    // Set even when the scale is 1, so that a row shrunk earlier grows back once it fits.
    transform().setLocalScale({best.scale, best.scale, 1.0f});
}

std::vector<RectTransform*> RowLayout::shownChildren() const {
    std::vector<RectTransform*> shown;
    for (const auto& child : object().children()) {
        if (!child->activeSelf()) continue;
        if (auto* element = child->getComponent<RectTransform>()) shown.push_back(element);
    }
    return shown;
}

engine::Vec2 RowLayout::room() const {
    const auto* own = object().getComponent<RectTransform>();
    const Canvas* canvas = own ? own->canvas() : nullptr;
    // Infinite room makes both size tests in arrange false, so one unshrunk row is used.
    if (!canvas) return engine::Vec2(std::numeric_limits<float>::infinity());
    // This rectangle leaves out the Transform scale, so last frame's shrinking does not feed back
    // into the measurement.
    const Rect mine = own->rect();
    const Rect screen = canvas->rect();
    const engine::Vec2 lo = glm::max(mine.min(), screen.min());
    const engine::Vec2 hi = glm::min(mine.max(), screen.max());
    // A rectangle wholly off the screen gives zero room, not negative; dividing turns pixels into
    // the units of the children's sizes.
    return glm::max(hi - lo, engine::Vec2(0.0f)) / canvas->scaleFactor();
}

RowLayout::Arrangement RowLayout::arrange(const std::vector<RectTransform*>& shown,
                                          std::size_t rows, engine::Vec2 space) const {
    Arrangement a;
    // Both divisions round up, and the rows are recounted because fewer may do: 5 children asked
    // into 4 rows go 2 to a row, which fills only 3.
    a.perRow = (shown.size() + rows - 1) / rows;
    a.rows = (shown.size() + a.perRow - 1) / a.perRow;
    float width = 0.0f;
    float height = spacing * static_cast<float>(a.rows - 1);
    for (std::size_t first = 0; first < shown.size(); first += a.perRow) {
        const std::size_t count = std::min(a.perRow, shown.size() - first);
        width = std::max(width, rowWidth(shown, first, count));
        height += rowHeight(shown, first, count);
    }
    // Written so that no room at all, or no size, leaves the row as it is.
    if (width > space.x) a.scale = std::min(a.scale, space.x / width);
    if (height > space.y) a.scale = std::min(a.scale, space.y / height);
    return a;
}

void RowLayout::place(const std::vector<RectTransform*>& shown, const Arrangement& a) const {
    float total = spacing * static_cast<float>(a.rows - 1);
    for (std::size_t first = 0; first < shown.size(); first += a.perRow)
        total += rowHeight(shown, first, std::min(a.perRow, shown.size() - first));
    // Two rows 40 high and 20 apart total 100: top starts at 50, and the row centres fall at 30
    // and -30.
    float top = total * 0.5f;
    for (std::size_t first = 0; first < shown.size(); first += a.perRow) {
        const std::size_t count = std::min(a.perRow, shown.size() - first);
        const float height = rowHeight(shown, first, count);
        float left = -rowWidth(shown, first, count) * 0.5f;
        for (std::size_t i = first; i < first + count; ++i) {
            RectTransform* element = shown[i];
            const float half = element->size().x * 0.5f;
            const float y = a.rows == 1 ? element->offset().y : top - height * 0.5f;
            // Centre-anchored pivots: the offset is the element's centre.
            element->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            element->setPivot({0.5f, 0.5f});
            element->setOffset({left + half, y});
            left += element->size().x + spacing;
        }
        top -= height + spacing;
    }
}

float RowLayout::rowWidth(const std::vector<RectTransform*>& shown, std::size_t first,
                          std::size_t count) const {
    // Needs a count of at least 1, since the unsigned subtraction would wrap at 0.
    float width = spacing * static_cast<float>(count - 1);
    for (std::size_t i = first; i < first + count; ++i) width += shown[i]->size().x;
    return width;
}

float RowLayout::rowHeight(const std::vector<RectTransform*>& shown, std::size_t first,
                           std::size_t count) {
    float height = 0.0f;
    for (std::size_t i = first; i < first + count; ++i)
        height = std::max(height, shown[i]->size().y);
    return height;
}

}  // namespace ui
