#pragma once

#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "render/MeshShape.h"

namespace render {

/// One corner of a triangle: local position, unit normal, texture coordinates.
struct MeshVertex {
    engine::Vec3 position;
    engine::Vec3 normal;
    engine::Vec2 uv;
};

/// Indexed triangles, three indices each.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};

/// Builds the triangles of a MeshShape, with no graphics library involved.
///
/// Winding: a triangle faces the viewer when its corners run counter-clockwise on screen
/// (OpenGL's default front face). The engine's axes are left-handed, so the usual cross product
/// (b - a) x (c - a) of a front-facing triangle points into the shape.
///
/// Texture coordinates keep texels square and read the right way round from outside. Flat
/// faces (box, wedge, plane) tile the texture once per width of the shape (its x size), or once
/// per its `tile` units where it sets one: across
/// the top of a road u runs 0..1 from its left edge to its right, v runs forward along +z, one
/// unit per width, so a v offset slides the picture along the road. A loop segment's running
/// surface does the same across its width and along its arc. A cylinder's side wraps u once
/// around and spans v over its height; a sphere maps longitude to u and latitude to v.
class MeshBuilder {
public:
    /// The triangles of `shape` as bounded() reads it. A loop segment with no arc has none.
    static MeshData build(const MeshShape& shape);

    /// The shape bounded, with the values its kind does not read put back to their defaults:
    /// two shapes that build the same triangles compare equal.
    static MeshShape canonical(const MeshShape& shape);

    /// Rings from pole to pole of a sphere with `segments` facets around.
    static int sphereRings(int segments) { return segments / 2 < 2 ? 2 : segments / 2; }
};

}  // namespace render
