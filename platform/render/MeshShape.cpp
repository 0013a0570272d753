/*
 * Clamps a shape's numbers into buildable ranges on a copy, leaving the stored values as they were
 * set.
 */
#include "render/MeshShape.h"

namespace render {

namespace {

/// Written so that NaN reads 0.
float nonNegative(float value) {
    return value > 0.0f ? value : 0.0f;
}

}  // namespace

MeshShape MeshShape::bounded() const {
    MeshShape b = *this;
    b.size = {nonNegative(size.x), nonNegative(size.y), nonNegative(size.z)};
    b.radius = nonNegative(radius);
    b.height = nonNegative(height);
    // NaN fails the comparison with 360 and falls through to nonNegative: 400 gives 360, -10 and
    // NaN give 0.
    b.arcDegrees = arcDegrees > 360.0f ? 360.0f : nonNegative(arcDegrees);
    b.width = nonNegative(width);
    b.thickness = nonNegative(thickness);
    b.tile = nonNegative(tile);
    b.segments = segments < kMinSegments   ? kMinSegments
                 : segments > kMaxSegments ? kMaxSegments
                                           : segments;
    return b;
}

}  // namespace render
