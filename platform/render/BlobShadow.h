#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace render {

/// A soft dark ellipse drawn on the ground below its object (a car's shadow), so that the
/// height of a jump reads on screen. `size` is the ellipse's extent along the object's own x
/// and z, in world units; it turns with the object's heading. The ground comes from the probe
/// the drawing backend is given; with no ground below, nothing is drawn.
class BlobShadow : public engine::Component {
public:
    engine::Vec2 size() const { return size_; }
    void setSize(engine::Vec2 size) { size_ = size; }

    void onCreate() override;
    void reflect(engine::FieldVisitor& visitor) override;

private:
    engine::Vec2 size_{2.0f, 4.0f};
};

}  // namespace render
