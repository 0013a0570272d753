#include "render/MeshBuilder.h"

#include <array>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace render {

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr Vec3 kX{1.0f, 0.0f, 0.0f};
constexpr Vec3 kY{0.0f, 1.0f, 0.0f};
constexpr Vec3 kZ{0.0f, 0.0f, 1.0f};

/// World units per texture tile: the shape's own tile where it sets one, else its width, or one
/// unit when it has none (no divide by zero; such a face has no area anyway).
float tileOf(float tile, float width) {
    if (tile > 0.0f) return tile;
    return width > 0.0f ? width : 1.0f;
}

std::uint32_t nextIndex(const MeshData& mesh) {
    return static_cast<std::uint32_t>(mesh.vertices.size());
}

void addTriangle(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

/// Whether corners running along +u and then +v run counter-clockwise seen from the side
/// `normal` faces. In left-handed axes they do when the right-handed product u x v points
/// against the normal. Decided from the directions, so faces of no size wind alike.
bool uThenVIsFront(Vec3 uAxis, Vec3 vAxis, Vec3 normal) {
    return glm::dot(glm::cross(uAxis, vAxis), normal) < 0.0f;
}

/// Two triangles over corners a (u0 v0), b (u1 v0), c (u1 v1), d (u0 v1).
void addQuad(MeshData& mesh, std::array<std::uint32_t, 4> q, bool uThenVFront) {
    if (uThenVFront) {
        addTriangle(mesh, q[0], q[1], q[2]);
        addTriangle(mesh, q[0], q[2], q[3]);
        return;
    }
    addTriangle(mesh, q[0], q[2], q[1]);
    addTriangle(mesh, q[0], q[3], q[2]);
}

/// A flat rectangle about `centre`, `uSize` long along the unit `uAxis` and `vSize` along
/// `vAxis`, facing `normal`. Texture coordinates are 0 at its (-u, -v) corner and grow by one
/// per `tile` units.
void addRect(MeshData& mesh, Vec3 centre, Vec3 uAxis, float uSize, Vec3 vAxis, float vSize,
             Vec3 normal, float tile) {
    const std::uint32_t first = nextIndex(mesh);
    constexpr std::array<Vec2, 4> kCorners{Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}};
    for (const Vec2 corner : kCorners) {
        const Vec3 position =
            centre + uAxis * (uSize * (corner.x - 0.5f)) + vAxis * (vSize * (corner.y - 0.5f));
        mesh.vertices.push_back({position, normal, corner * Vec2{uSize, vSize} / tile});
    }
    addQuad(mesh, {first, first + 1, first + 2, first + 3}, uThenVIsFront(uAxis, vAxis, normal));
}

/// (columns + 1) x (rows + 1) vertices made by `at(column, row)`, joined into quads whose
/// columns run along u and rows along v.
template <class At>
void addGrid(MeshData& mesh, int columns, int rows, bool uThenVFront, At at) {
    const std::uint32_t first = nextIndex(mesh);
    for (int row = 0; row <= rows; ++row)
        for (int column = 0; column <= columns; ++column) mesh.vertices.push_back(at(column, row));
    const auto index = [&](int column, int row) {
        return first + static_cast<std::uint32_t>(row * (columns + 1) + column);
    };
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            addQuad(mesh,
                    {index(column, row), index(column + 1, row), index(column + 1, row + 1),
                     index(column, row + 1)},
                    uThenVFront);
}

float fraction(int step, int steps) {
    return static_cast<float>(step) / static_cast<float>(steps);
}

/// Each face with its u and v axes chosen so the texture reads upright and unmirrored from
/// outside (v up on the sides, v forward on the top).
struct BoxFace {
    Vec3 normal;
    Vec3 u;
    Vec3 v;
};

constexpr std::array<BoxFace, 6> kBoxFaces{
    BoxFace{kY, kX, kZ},  BoxFace{-kY, kX, -kZ}, BoxFace{kZ, -kX, kY},
    BoxFace{-kZ, kX, kY}, BoxFace{kX, kZ, kY},   BoxFace{-kX, -kZ, kY},
};

void addBox(MeshData& mesh, Vec3 size, float tile) {
    for (const BoxFace& face : kBoxFaces) {
        const Vec3 centre = face.normal * glm::dot(glm::abs(face.normal), size * 0.5f);
        addRect(mesh, centre, face.u, glm::dot(glm::abs(face.u), size), face.v,
                glm::dot(glm::abs(face.v), size), face.normal, tile);
    }
}

/// One triangular end of a ramp at x = side * half width, mapped like the box's side faces.
void addWedgeSide(MeshData& mesh, Vec3 size, float side, float tile) {
    const Vec3 h = size * 0.5f;
    const Vec3 normal{side, 0.0f, 0.0f};
    const std::uint32_t first = nextIndex(mesh);
    for (const Vec3 corner : {Vec3{0, -h.y, -h.z}, Vec3{0, -h.y, h.z}, Vec3{0, h.y, h.z}}) {
        const float along = side > 0.0f ? corner.z + h.z : h.z - corner.z;
        mesh.vertices.push_back(
            {corner + normal * h.x, normal, Vec2{along, corner.y + h.y} / tile});
    }
    if (side > 0.0f) {
        addTriangle(mesh, first, first + 1, first + 2);
        return;
    }
    addTriangle(mesh, first, first + 2, first + 1);
}

void addWedge(MeshData& mesh, Vec3 size, float tile) {
    const Vec3 h = size * 0.5f;
    addRect(mesh, {0.0f, -h.y, 0.0f}, kX, size.x, -kZ, size.z, -kY, tile);
    addRect(mesh, {0.0f, 0.0f, h.z}, -kX, size.x, kY, size.y, kZ, tile);
    // The slope runs from the bottom edge at -z up to the top edge at +z, through the centre.
    const float slopeLength = std::hypot(size.y, size.z);
    const bool flat = slopeLength <= 0.0f;
    const Vec3 up = flat ? kZ : Vec3{0.0f, size.y, size.z} / slopeLength;
    const Vec3 normal = flat ? kY : Vec3{0.0f, size.z, -size.y} / slopeLength;
    addRect(mesh, {0.0f, 0.0f, 0.0f}, kX, size.x, up, slopeLength, normal, tile);
    addWedgeSide(mesh, size, 1.0f, tile);
    addWedgeSide(mesh, size, -1.0f, tile);
}

void addCylinder(MeshData& mesh, float radius, float height, int segments) {
    const float h = height * 0.5f;
    const auto around = [segments](int step) {
        const float angle = glm::two_pi<float>() * fraction(step, segments);
        return Vec3{std::cos(angle), 0.0f, std::sin(angle)};
    };
    addGrid(mesh, segments, 1, uThenVIsFront(kZ, kY, kX), [&](int column, int row) {
        const Vec3 out = around(column);
        const Vec3 position = out * radius + kY * (row == 0 ? -h : h);
        return MeshVertex{position, out, {fraction(column, segments), static_cast<float>(row)}};
    });
    for (const float side : {1.0f, -1.0f}) {
        const Vec3 normal = kY * side;
        const std::uint32_t centre = nextIndex(mesh);
        mesh.vertices.push_back({normal * h, normal, {0.5f, 0.5f}});
        for (int step = 0; step <= segments; ++step) {
            const Vec3 out = around(step);
            mesh.vertices.push_back(
                {out * radius + normal * h, normal, Vec2{0.5f} + Vec2{out.x, out.z} * 0.5f});
        }
        for (int step = 0; step < segments; ++step) {
            const std::uint32_t here = centre + 1 + static_cast<std::uint32_t>(step);
            if (side > 0.0f)
                addTriangle(mesh, centre, here, here + 1);
            else
                addTriangle(mesh, centre, here + 1, here);
        }
    }
}

void addSphere(MeshData& mesh, float radius, int segments) {
    const int rings = MeshBuilder::sphereRings(segments);
    const std::uint32_t first = nextIndex(mesh);
    for (int ring = 0; ring <= rings; ++ring) {
        const float fromBottom = glm::pi<float>() * fraction(ring, rings);
        for (int step = 0; step <= segments; ++step) {
            const float angle = glm::two_pi<float>() * fraction(step, segments);
            const Vec3 out{std::sin(fromBottom) * std::cos(angle), -std::cos(fromBottom),
                           std::sin(fromBottom) * std::sin(angle)};
            mesh.vertices.push_back(
                {out * radius, out, {fraction(step, segments), fraction(ring, rings)}});
        }
    }
    const auto index = [&](int step, int ring) {
        return first + static_cast<std::uint32_t>(ring * (segments + 1) + step);
    };
    // Around each pole one corner of the quad is the pole twice over: only one triangle.
    for (int ring = 0; ring < rings; ++ring) {
        for (int step = 0; step < segments; ++step) {
            const std::uint32_t a = index(step, ring);
            const std::uint32_t b = index(step + 1, ring);
            const std::uint32_t c = index(step + 1, ring + 1);
            const std::uint32_t d = index(step, ring + 1);
            if (ring > 0) addTriangle(mesh, a, b, c);
            if (ring < rings - 1) addTriangle(mesh, a, c, d);
        }
    }
}

/// A curved slab about the x axis: the running surface at `radius` faces the axis, the
/// thickness lies outside it; the arc starts at the bottom and heads toward +z.
void addLoopSegment(MeshData& mesh, const MeshShape& shape) {
    if (shape.arcDegrees <= 0.0f) return;
    const float arc = glm::radians(shape.arcDegrees);
    const float inner = shape.radius;
    const float outer = shape.radius + shape.thickness;
    const float half = shape.width * 0.5f;
    const float tile = tileOf(shape.tile, shape.width);
    const int n = shape.segments;
    const auto angleAt = [&](int row) { return arc * fraction(row, n); };
    const auto inward = [](float angle) { return Vec3{0.0f, std::cos(angle), -std::sin(angle)}; };
    const auto tangent = [](float angle) { return Vec3{0.0f, std::sin(angle), std::cos(angle)}; };
    const auto at = [](float x, float radius, float angle) {
        return Vec3{x, -radius * std::cos(angle), radius * std::sin(angle)};
    };

    // Running surface and underside: u across the width, v along the arc.
    addGrid(mesh, 1, n, uThenVIsFront(kX, kZ, kY), [&](int column, int row) {
        const float angle = angleAt(row);
        const float x = column == 0 ? -half : half;
        return MeshVertex{at(x, inner, angle),
                          inward(angle),
                          {static_cast<float>(column) * shape.width / tile, inner * angle / tile}};
    });
    addGrid(mesh, 1, n, uThenVIsFront(kX, kZ, -kY), [&](int column, int row) {
        const float angle = angleAt(row);
        const float x = column == 0 ? -half : half;
        return MeshVertex{at(x, outer, angle),
                          -inward(angle),
                          {static_cast<float>(column) * shape.width / tile, outer * angle / tile}};
    });
    // Edges at both ends of the width: u outward through the thickness, v along the arc.
    for (const float side : {1.0f, -1.0f}) {
        const Vec3 normal = kX * side;
        addGrid(mesh, 1, n, uThenVIsFront(-kY, kZ, normal), [&](int column, int row) {
            const float angle = angleAt(row);
            return MeshVertex{
                at(side * half, column == 0 ? inner : outer, angle),
                normal,
                {static_cast<float>(column) * shape.thickness / tile, inner * angle / tile}};
        });
    }
    if (shape.arcDegrees >= 360.0f) return;
    const float middle = inner + shape.thickness * 0.5f;
    addRect(mesh, at(0.0f, middle, 0.0f), kX, shape.width, -inward(0.0f), shape.thickness,
            -tangent(0.0f), tile);
    addRect(mesh, at(0.0f, middle, arc), kX, shape.width, -inward(arc), shape.thickness,
            tangent(arc), tile);
}

}  // namespace

MeshData MeshBuilder::build(const MeshShape& shape) {
    const MeshShape s = shape.bounded();
    MeshData mesh;
    switch (s.kind) {
        case MeshKind::Box:
            addBox(mesh, s.size, tileOf(s.tile, s.size.x));
            break;
        case MeshKind::Wedge:
            addWedge(mesh, s.size, tileOf(s.tile, s.size.x));
            break;
        case MeshKind::Plane:
            addRect(mesh, {0.0f, 0.0f, 0.0f}, kX, s.size.x, kZ, s.size.z, kY,
                    tileOf(s.tile, s.size.x));
            break;
        case MeshKind::Cylinder:
            addCylinder(mesh, s.radius, s.height, s.segments);
            break;
        case MeshKind::Sphere:
            addSphere(mesh, s.radius, s.segments);
            break;
        case MeshKind::LoopSegment:
            addLoopSegment(mesh, s);
            break;
    }
    return mesh;
}

MeshShape MeshBuilder::canonical(const MeshShape& shape) {
    const MeshShape b = shape.bounded();
    MeshShape c;
    c.kind = b.kind;
    switch (b.kind) {
        case MeshKind::Box:
        case MeshKind::Wedge:
            c.size = b.size;
            c.tile = b.tile;
            break;
        case MeshKind::Plane:
            c.size.x = b.size.x;
            c.size.z = b.size.z;
            c.tile = b.tile;
            break;
        case MeshKind::Cylinder:
            c.radius = b.radius;
            c.height = b.height;
            c.segments = b.segments;
            break;
        case MeshKind::Sphere:
            c.radius = b.radius;
            c.segments = b.segments;
            break;
        case MeshKind::LoopSegment:
            c.radius = b.radius;
            c.arcDegrees = b.arcDegrees;
            c.width = b.width;
            c.thickness = b.thickness;
            c.segments = b.segments;
            c.tile = b.tile;
            break;
    }
    return c;
}

}  // namespace render
