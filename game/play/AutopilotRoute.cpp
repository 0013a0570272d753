/*
 * Serves a route's points in world space along with their speed limits; the two lists may differ
 * in length.
 */
#include "game/play/AutopilotRoute.h"

#include "engine/FieldVisitor.h"
#include "engine/Transform.h"

namespace game {

void AutopilotRoute::reflect(engine::FieldVisitor& v) {
    v.field("points", points);
    v.field("speeds", speeds);
}

engine::Vec3 AutopilotRoute::worldPoint(std::size_t i) const {
    // `at` throws std::out_of_range past the last point, whereas speedAt answers 0.
    return transform().transformPoint(points.at(i));
}

float AutopilotRoute::speedAt(std::size_t i) const {
    return i < speeds.size() ? speeds[i] : 0.0f;
}

}  // namespace game
