/*
 * Builds GPU meshes from shapes and caches them. get() reduces a shape to its canonical form,
 * looks that up in an ordered map and only on a miss builds the triangles and passes them to
 * upload(), which also measures the bounding sphere. The destructor releases what the map holds.
 */
#include "render/GlMeshes.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

#include <epoxy/gl.h>
#include <glm/geometric.hpp>

#include "render/MeshBuilder.h"

namespace render {

namespace {

// These fields decide the map's order: two shapes differing only in a field left out here would
// share one mesh.
auto tied(const MeshShape& s) {
    return std::tie(s.kind, s.size.x, s.size.y, s.size.z, s.radius, s.height, s.arcDegrees, s.width,
                    s.thickness, s.segments, s.tile);
}

/// The centre of the vertices' box and the distance to the farthest of them.
void bound(GlMesh& mesh, const MeshData& data) {
    // With no vertices there is no front() to start from, and the sphere keeps its zero centre and
    // radius.
    if (data.vertices.empty()) return;
    engine::Vec3 low = data.vertices.front().position;
    engine::Vec3 high = low;
    for (const MeshVertex& v : data.vertices) {
        low = glm::min(low, v.position);
        high = glm::max(high, v.position);
    }
    // A box from (0, 0, 0) to (2, 2, 2) gives centre (1, 1, 1) and, with a vertex at a corner,
    // radius 1.73.
    mesh.centre = (low + high) * 0.5f;
    for (const MeshVertex& v : data.vertices)
        mesh.radius = std::max(mesh.radius, glm::length(v.position - mesh.centre));
}

const void* offsetOf(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

}  // namespace

bool GlMeshes::ShapeLess::operator()(const MeshShape& a, const MeshShape& b) const {
    return tied(a) < tied(b);
}

GlMeshes::~GlMeshes() {
    for (auto& [shape, mesh] : meshes_) release(mesh);
}

void GlMeshes::release(GlMesh& mesh) {
    glDeleteVertexArrays(1, &mesh.vertexArray);
    glDeleteBuffers(1, &mesh.vertexBuffer);
    glDeleteBuffers(1, &mesh.indexBuffer);
    // With the names back at 0 a second release deletes nothing, since OpenGL ignores 0.
    mesh = GlMesh{};
}

const GlMesh& GlMeshes::get(const MeshShape& shape) {
    const MeshShape key = MeshBuilder::canonical(shape);
    auto it = meshes_.find(key);
    if (it != meshes_.end()) return it->second;
    // Map entries do not move, so references handed out earlier stay valid as shapes are added.
    return meshes_.emplace(key, upload(MeshBuilder::build(key))).first->second;
}

GlMesh GlMeshes::upload(const MeshData& data) {
    GlMesh mesh;
    mesh.indexCount = static_cast<int>(data.indices.size());
    bound(mesh, data);
    glGenVertexArrays(1, &mesh.vertexArray);
    glGenBuffers(1, &mesh.vertexBuffer);
    glGenBuffers(1, &mesh.indexBuffer);
    glBindVertexArray(mesh.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    // The vertex array records this binding, so it has to be bound already.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    constexpr auto kStride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(kPositionAttribute);
    glVertexAttribPointer(kPositionAttribute, 3, GL_FLOAT, GL_FALSE, kStride,
                          offsetOf(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(kNormalAttribute);
    glVertexAttribPointer(kNormalAttribute, 3, GL_FLOAT, GL_FALSE, kStride,
                          offsetOf(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(kUvAttribute);
    glVertexAttribPointer(kUvAttribute, 2, GL_FLOAT, GL_FALSE, kStride,
                          offsetOf(offsetof(MeshVertex, uv)));
    glBindVertexArray(0);
    return mesh;
}

}  // namespace render
