// The triangles built for each shape: how many, where, which way they face, and how textures
// lie on them.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/MeshBuilder.h"

namespace {

using engine::Vec3;
using render::MeshBuilder;
using render::MeshData;
using render::MeshKind;
using render::MeshShape;

constexpr float kClose = 1e-4f;

MeshShape shape(MeshKind kind) {
    MeshShape s;
    s.kind = kind;
    return s;
}

MeshShape box(Vec3 size, MeshKind kind = MeshKind::Box) {
    MeshShape s = shape(kind);
    s.size = size;
    return s;
}

MeshShape round(MeshKind kind, float radius, int segments, float height = 1.0f) {
    MeshShape s = shape(kind);
    s.radius = radius;
    s.segments = segments;
    s.height = height;
    return s;
}

MeshShape loop(float radius, float arc, float width, float thickness, int segments) {
    MeshShape s = shape(MeshKind::LoopSegment);
    s.radius = radius;
    s.arcDegrees = arc;
    s.width = width;
    s.thickness = thickness;
    s.segments = segments;
    return s;
}

struct Bounds {
    Vec3 min{std::numeric_limits<float>::max()};
    Vec3 max{std::numeric_limits<float>::lowest()};
};

Bounds boundsOf(const MeshData& mesh) {
    Bounds b;
    for (const auto& v : mesh.vertices) {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
    }
    return b;
}

struct ShapeCase {
    std::string name;
    MeshShape shape;
    std::size_t vertices;
    std::size_t indices;
    Vec3 min;
    Vec3 max;
};

class EveryShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(EveryShape, HasItsTrianglesWithinItsExtentFacingOutward) {
    const ShapeCase& c = GetParam();
    const MeshData mesh = MeshBuilder::build(c.shape);
    ASSERT_EQ(mesh.vertices.size(), c.vertices);
    ASSERT_EQ(mesh.indices.size(), c.indices);
    for (const std::uint32_t i : mesh.indices) ASSERT_LT(i, mesh.vertices.size());

    const Bounds b = boundsOf(mesh);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(b.min[axis], c.min[axis], kClose) << "axis " << axis;
        EXPECT_NEAR(b.max[axis], c.max[axis], kClose) << "axis " << axis;
    }
    for (const auto& v : mesh.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, kClose);

    // Front faces run counter-clockwise on screen; in the engine's left-handed axes the usual
    // cross product of their edges then points into the shape, against the normals.
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const auto& a = mesh.vertices[mesh.indices[t]];
        const auto& b1 = mesh.vertices[mesh.indices[t + 1]];
        const auto& c1 = mesh.vertices[mesh.indices[t + 2]];
        const Vec3 across = glm::cross(b1.position - a.position, c1.position - a.position);
        ASSERT_GT(glm::length(across), 1e-6f) << "degenerate triangle " << t / 3;
        ASSERT_LT(glm::dot(across, a.normal + b1.normal + c1.normal), 0.0f)
            << "triangle " << t / 3 << " faces inward";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, EveryShape,
    testing::Values(
        ShapeCase{"Box", box({2, 1, 4}), 24, 36, {-1, -0.5f, -2}, {1, 0.5f, 2}},
        // Bottom, tall end and slope as rectangles, the two sides as triangles.
        ShapeCase{"Wedge", box({2, 1, 4}, MeshKind::Wedge), 18, 24, {-1, -0.5f, -2}, {1, 0.5f, 2}},
        ShapeCase{
            "Plane", box({3, 7, 5}, MeshKind::Plane), 4, 6, {-1.5f, 0, -2.5f}, {1.5f, 0, 2.5f}},
        // Side strip of 2 x 9 vertices, two caps of a centre and 9 ring vertices.
        ShapeCase{"Cylinder",
                  round(MeshKind::Cylinder, 0.5f, 8, 2.0f),
                  38,
                  96,
                  {-0.5f, -1, -0.5f},
                  {0.5f, 1, 0.5f}},
        // 9 x 5 vertices; one triangle per facet at each pole.
        ShapeCase{"Sphere", round(MeshKind::Sphere, 1.0f, 8), 45, 144, {-1, -1, -1}, {1, 1, 1}},
        // A quarter loop from the bottom toward +z, up to the axis' height.
        ShapeCase{"QuarterLoop", loop(10, 90, 4, 0.5f, 6), 64, 156, {-2, -10.5f, 0}, {2, 0, 10.5f}},
        // A whole loop has no end caps.
        ShapeCase{"WholeLoop",
                  loop(10, 360, 4, 0.5f, 4),
                  40,
                  96,
                  {-2, -10.5f, -10.5f},
                  {2, 10.5f, 10.5f}}),
    [](const testing::TestParamInfo<ShapeCase>& row) { return row.param.name; });

TEST(MeshBuilder, BuildsTheShapeAsBoundedReadsIt) {
    EXPECT_TRUE(MeshBuilder::build(loop(10, 0, 4, 0.5f, 6)).indices.empty()) << "no arc";
    const MeshData huge = MeshBuilder::build(round(MeshKind::Sphere, 1.0f, 1'000'000));
    const int n = MeshShape::kMaxSegments;
    EXPECT_EQ(huge.vertices.size(),
              static_cast<std::size_t>((n + 1) * (MeshBuilder::sphereRings(n) + 1)));
}

TEST(MeshBuilder, LoopSegmentRunsAtItsRadiusOverItsArc) {
    constexpr float kRadius = 12.0f;
    constexpr float kThickness = 0.5f;
    constexpr float kArc = 135.0f;
    const MeshData mesh = MeshBuilder::build(loop(kRadius, kArc, 6, kThickness, 9));
    float lowest = 1e9f;
    float highest = -1e9f;
    int running = 0;
    for (const auto& v : mesh.vertices) {
        if (std::abs(v.normal.x) > 0.5f) continue;  // the edges at both ends of the width
        const Vec3 p = v.position;
        const float fromAxis = std::hypot(p.y, p.z);
        // Angle from the bottom, growing toward +z.
        const float angle = glm::degrees(std::atan2(p.z, -p.y));
        lowest = std::min(lowest, angle);
        highest = std::max(highest, angle);
        const bool facesAxis = glm::dot(v.normal, Vec3{0, p.y, p.z}) < 0.0f;
        const bool onCap = std::abs(glm::dot(v.normal, Vec3{0, p.y, p.z})) < kClose;
        if (onCap) continue;
        EXPECT_NEAR(fromAxis, facesAxis ? kRadius : kRadius + kThickness, kClose);
        running += facesAxis ? 1 : 0;
    }
    EXPECT_EQ(running, 2 * 10) << "two rows of the running surface over 9 facets";
    EXPECT_NEAR(lowest, 0.0f, 1e-3f);
    EXPECT_NEAR(highest, kArc, 1e-3f);
}

TEST(MeshBuilder, WedgeRisesTowardPlusZ) {
    const MeshData mesh = MeshBuilder::build(box({2, 1, 4}, MeshKind::Wedge));
    for (const auto& v : mesh.vertices) {
        if (v.position.y > 0.0f) {
            EXPECT_FLOAT_EQ(v.position.z, 2.0f) << "the top edge is at +z";
        }
        const bool slope = v.normal.y > 0.1f;
        if (!slope) continue;
        EXPECT_LT(v.normal.z, 0.0f) << "the slope faces up and back toward -z";
        EXPECT_NEAR(v.normal.y / -v.normal.z, 4.0f, kClose) << "it rises 1 over 4";
    }
}

// A scrolling offset moves a road's texture along the road only if v runs along it.
TEST(MeshBuilder, TexturesRunAcrossAndAlongTheRoad) {
    const MeshData road = MeshBuilder::build(box({8, 1, 30}));
    int top = 0;
    for (const auto& v : road.vertices) {
        if (v.normal.y < 0.5f) continue;
        ++top;
        EXPECT_FLOAT_EQ(v.uv.x, (v.position.x + 4.0f) / 8.0f) << "0..1 from left to right";
        EXPECT_FLOAT_EQ(v.uv.y, (v.position.z + 15.0f) / 8.0f) << "forward, one tile per width";
    }
    EXPECT_EQ(top, 4);

    const MeshData track = MeshBuilder::build(loop(10, 90, 5, 0.5f, 6));
    for (const auto& v : track.vertices) {
        const Vec3 p = v.position;
        const bool running = std::abs(v.normal.x) < 0.5f &&
                             glm::dot(v.normal, Vec3{0, p.y, p.z}) < -kClose &&
                             std::abs(std::hypot(p.y, p.z) - 10.0f) < kClose;
        if (!running) continue;
        EXPECT_FLOAT_EQ(v.uv.x, (p.x + 2.5f) / 5.0f);
        EXPECT_NEAR(v.uv.y, 10.0f * std::atan2(p.z, -p.y) / 5.0f, kClose) << "along the arc";
    }
}

// A rail or a ground repeats its picture every `tile` units on every flat face, whatever its
// width; a tile of its own is another mesh.
TEST(MeshBuilder, ATileOfItsOwnRepeatsTheTextureAtThatSize) {
    MeshShape rail = box({0.3f, 0.9f, 12});
    rail.tile = 3.0f;
    for (const auto& v : MeshBuilder::build(rail).vertices) {
        if (v.normal.x < 0.5f) continue;
        EXPECT_FLOAT_EQ(v.uv.x, (v.position.z + 6.0f) / 3.0f) << "along the side";
        EXPECT_FLOAT_EQ(v.uv.y, (v.position.y + 0.45f) / 3.0f) << "up the side";
    }
    MeshShape ground = box({100, 0, 40}, MeshKind::Plane);
    ground.tile = 20.0f;
    for (const auto& v : MeshBuilder::build(ground).vertices)
        EXPECT_FLOAT_EQ(v.uv.x, (v.position.x + 50.0f) / 20.0f);
    EXPECT_FALSE(MeshBuilder::canonical(rail) == MeshBuilder::canonical(box({0.3f, 0.9f, 12})));
}

TEST(MeshBuilder, CanonicalShapesMatchWhenTheyBuildTheSameTriangles) {
    MeshShape otherRadius = box({1, 2, 3});
    otherRadius.radius = 7.0f;
    MeshShape flatter = box({1, 9, 3}, MeshKind::Plane);
    MeshShape tooFine = round(MeshKind::Cylinder, 1.0f, 100000);
    struct Row {
        MeshShape a;
        MeshShape b;
        bool same;
    };
    const std::vector<Row> rows{
        {box({1, 2, 3}), otherRadius, true},               // a box reads no radius
        {box({1, 2, 3}, MeshKind::Plane), flatter, true},  // a plane reads no y
        {round(MeshKind::Cylinder, 1.0f, MeshShape::kMaxSegments), tooFine, true},  // bounded
        {box({1, 2, 3}), box({1, 2, 4}), false},
        {round(MeshKind::Sphere, 1.0f, 24), round(MeshKind::Cylinder, 1.0f, 24), false},
    };
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(MeshBuilder::canonical(rows[i].a) == MeshBuilder::canonical(rows[i].b),
                  rows[i].same)
            << "row " << i;
}

}  // namespace
