#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/Math.h"
#include "render/ParticleSystem.h"

namespace engine {
class Engine;
}

namespace render {

class GlProgram;

/// Draws the live particles of every shown ParticleSystem as quads facing the camera, from one
/// vertex buffer streamed each frame: the alpha-blended systems in one draw call, then the
/// additive ones in another. Depth-tested against the world without writing depth, fading out
/// with the fog's distance, and faded out and then left out right in front of the camera. The two
/// pictures (a soft dot and a paper square) share one small texture made in code. Needs a current
/// OpenGL context for its whole life; drawing allocates nothing once its buffers have grown to the
/// busiest frame.
class GlParticles {
public:
    explicit GlParticles(engine::Engine& engine);
    ~GlParticles();
    GlParticles(const GlParticles&) = delete;
    GlParticles& operator=(const GlParticles&) = delete;

    /// `view` turns world into camera space (its axes give the quads' orientation); fog in world
    /// units along the view.
    void draw(const glm::mat4& view, const glm::mat4& viewProjection, float fogStart, float fogEnd);

    /// Quads and draw calls of the last draw.
    std::size_t quadCount() const { return vertices_.size() / 4; }
    int drawCalls() const { return drawCalls_; }

private:
    struct Vertex {
        engine::Vec3 position;
        engine::Vec2 uv;
        std::uint8_t color[4];
    };
    /// The camera's axes and place in world space.
    struct Facing {
        engine::Vec3 right;
        engine::Vec3 up;
        engine::Vec3 forward;
        engine::Vec3 eye;
    };

    void makeAtlas();
    void makeBuffers();
    void appendAll(ParticleSystem::Blend blend, const Facing& facing);
    void append(const ParticleSystem& system, const Facing& facing);
    void appendQuad(engine::Vec3 centre, engine::Vec3 a, engine::Vec3 b, engine::Vec2 uvMin,
                    engine::Vec2 uvMax, engine::Color color);
    /// Index data for at least `quads` quads on the GPU.
    void reserveIndices(std::size_t quads);
    void drawRange(std::size_t firstQuad, std::size_t quads);

    engine::Engine& engine_;
    std::unique_ptr<GlProgram> program_;
    int viewProjection_ = -1;
    int fog_ = -1;
    unsigned int vertexArray_ = 0;
    unsigned int vertexBuffer_ = 0;
    unsigned int indexBuffer_ = 0;
    unsigned int atlas_ = 0;
    std::size_t indexedQuads_ = 0;
    int drawCalls_ = 0;
    std::vector<ParticleSystem*> systems_;
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
};

}  // namespace render
