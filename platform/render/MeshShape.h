#pragma once

#include "engine/Math.h"

namespace render {

enum class MeshKind { Box, Cylinder, Sphere, Wedge, Plane, LoopSegment };

/// The shape a MeshRenderer draws, in local units about its object's origin (+X right, +Y up,
/// +Z forward); the drawing backend builds the triangles. Each kind reads only its own values.
struct MeshShape {
    /// Round shapes are cut into this many facets at most, whatever a scene file asks.
    static constexpr int kMinSegments = 3;
    static constexpr int kMaxSegments = 256;

    MeshKind kind = MeshKind::Box;
    /// Box: full extents along x, y and z, centred on the origin. Wedge (a ramp): the box it
    /// fills; its slope rises along +z from the bottom edge at -z to the top edge at +z.
    /// Plane: extents along x and z, facing +y (y unused).
    engine::Vec3 size{1.0f, 1.0f, 1.0f};
    /// Sphere and cylinder: radius. Loop segment: radius of the running surface (its inner
    /// face) about the loop's axis, the x axis through the origin.
    float radius = 0.5f;
    /// Cylinder: length along y, centred on the origin.
    float height = 1.0f;
    /// Loop segment: the arc it covers in degrees (360 a whole loop), from the bottom
    /// (0, -radius, 0) on toward +z and then up.
    float arcDegrees = 90.0f;
    /// Loop segment: the track's width along x and its thickness outward from the surface.
    float width = 4.0f;
    float thickness = 0.5f;
    /// Round shapes: facets around a whole circle (a loop segment: over its arc).
    int segments = 24;
    /// Flat faces and loop segments: units per texture tile, so that a long rail or a wide
    /// ground repeats its picture at a size of its own; 0 tiles once per width of the shape.
    float tile = 0.0f;

    /// The same shape with every value in a range a backend can build: dimensions not below 0
    /// (not a number reads 0), the arc within 0..360 degrees, segments within kMin..kMax.
    MeshShape bounded() const;

    friend bool operator==(const MeshShape&, const MeshShape&) = default;
};

}  // namespace render
