#pragma once

#include <cstddef>
#include <map>

#include "engine/Math.h"
#include "render/MeshShape.h"

namespace render {

struct MeshData;

/// A shape's triangles on the GPU: one vertex array with position at attribute 0, normal at 1
/// and texture coordinates at 2, drawn as indexed triangles.
struct GlMesh {
    unsigned int vertexArray = 0;
    unsigned int vertexBuffer = 0;
    unsigned int indexBuffer = 0;
    int indexCount = 0;
    /// A sphere round every vertex, in the shape's own space.
    engine::Vec3 centre{0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
};

/// The GPU meshes of the shapes drawn so far, one per distinct shape (MeshBuilder::canonical),
/// kept until this cache goes. Needs a current OpenGL context for its whole life.
class GlMeshes {
public:
    static constexpr unsigned int kPositionAttribute = 0;
    static constexpr unsigned int kNormalAttribute = 1;
    static constexpr unsigned int kUvAttribute = 2;

    GlMeshes() = default;
    ~GlMeshes();
    GlMeshes(const GlMeshes&) = delete;
    GlMeshes& operator=(const GlMeshes&) = delete;

    /// The mesh of that shape, built and uploaded on first use.
    const GlMesh& get(const MeshShape& shape);
    std::size_t size() const { return meshes_.size(); }

    /// Uploads triangles into a new GPU mesh, which the caller frees with release().
    static GlMesh upload(const MeshData& data);
    static void release(GlMesh& mesh);

private:
    struct ShapeLess {
        bool operator()(const MeshShape& a, const MeshShape& b) const;
    };

    std::map<MeshShape, GlMesh, ShapeLess> meshes_;
};

}  // namespace render
