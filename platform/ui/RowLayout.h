#pragma once

#include <cstddef>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace ui {

class RectTransform;

/// Lines up the children shown under its object in centred rows, left to right in hierarchy
/// order, `spacing` reference units apart: a container whose elements come and go (buttons made
/// from a template) never piles them on one spot. When one row would run out of the object's
/// rectangle (or off the screen), the children wrap into as many rows, and the whole is shrunk
/// by the object's own Transform scale, as keeps them largest while they fit. In one row each
/// child keeps its height offset; in several, the rows stack about the centre.
class RowLayout : public engine::Component {
public:
    float spacing = 20.0f;

    void reflect(engine::FieldVisitor& visitor) override;
    /// After everything else has moved or added elements in the frame.
    void onLateUpdate() override;

private:
    struct Arrangement {
        std::size_t perRow = 1;
        std::size_t rows = 1;
        float scale = 1.0f;
    };

    std::vector<RectTransform*> shownChildren() const;
    /// The room the rows may take, in reference units: the object's rectangle within the
    /// screen; unlimited without a rectangle.
    engine::Vec2 room() const;
    Arrangement arrange(const std::vector<RectTransform*>& shown, std::size_t rows,
                        engine::Vec2 room) const;
    void place(const std::vector<RectTransform*>& shown, const Arrangement& a) const;
    float rowWidth(const std::vector<RectTransform*>& shown, std::size_t first,
                   std::size_t count) const;
    static float rowHeight(const std::vector<RectTransform*>& shown, std::size_t first,
                           std::size_t count);
};

}  // namespace ui
