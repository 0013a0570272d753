#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace game {

/// The line a good driver takes through a level, for the autopilot: points in the level's own
/// space (relative to the object carrying this), from the start to beyond the finish.
class AutopilotRoute : public engine::Component {
public:
    std::vector<engine::Vec3> points;
    /// Highest speed wanted when reaching point i, in units per second; missing or 0 is flat out.
    std::vector<float> speeds;

    void reflect(engine::FieldVisitor& v) override;

    /// Point i in world space.
    engine::Vec3 worldPoint(std::size_t i) const;
    /// The speed limit at point i; 0 for none.
    float speedAt(std::size_t i) const;
};

}  // namespace game
