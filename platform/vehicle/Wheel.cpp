/*
 * Ties a wheel's tuning values to their scene names; a field the visitor leaves alone keeps its
 * default from the header.
 */
#include "vehicle/Wheel.h"

#include "engine/FieldVisitor.h"

namespace vehicle {

void Wheel::reflect(engine::FieldVisitor& visitor) {
    visitor.field("connectionPoint", connectionPoint);
    visitor.field("radius", radius);
    visitor.field("suspensionRestLength", suspensionRestLength);
    visitor.field("suspensionTravel", suspensionTravel);
    visitor.field("suspensionStiffness", suspensionStiffness);
    visitor.field("suspensionDamping", suspensionDamping);
    visitor.field("suspensionCompression", suspensionCompression);
    visitor.field("friction", friction);
    visitor.field("rollInfluence", rollInfluence);
    // The two flags are independent: a wheel may be both powered and steered, or neither.
    visitor.field("powered", powered);
    visitor.field("steered", steered);
}

}  // namespace vehicle
