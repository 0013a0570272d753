#include "ui/RowLayout.h"

#include <vector>

#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "ui/RectTransform.h"

namespace ui {

void RowLayout::reflect(engine::FieldVisitor& visitor) {
    visitor.field("spacing", spacing);
}

void RowLayout::onLateUpdate() {
    std::vector<RectTransform*> shown;
    float width = 0.0f;
    for (const auto& child : object().children()) {
        if (!child->activeSelf()) continue;
        auto* element = child->getComponent<RectTransform>();
        if (!element) continue;
        width += element->size().x + (shown.empty() ? 0.0f : spacing);
        shown.push_back(element);
    }
    float left = -width * 0.5f;
    for (RectTransform* element : shown) {
        const float half = element->size().x * 0.5f;
        // Centre-anchored pivots: the offset is the element's centre.
        element->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        element->setPivot({0.5f, 0.5f});
        element->setOffset({left + half, element->offset().y});
        left += element->size().x + spacing;
    }
}

}  // namespace ui
