#pragma once

#include "engine/Component.h"

namespace ui {

/// Lines up the children shown under its object in one centred row, left to right in
/// hierarchy order, `spacing` reference units apart: a container whose elements come and go
/// (buttons made from a template) never piles them on one spot.
class RowLayout : public engine::Component {
public:
    float spacing = 20.0f;

    void reflect(engine::FieldVisitor& visitor) override;
    /// After everything else has moved or added elements in the frame.
    void onLateUpdate() override;
};

}  // namespace ui
