#pragma once

#include <memory>

#include <glm/mat4x4.hpp>

#include "engine/Math.h"

namespace render {

class GlProgram;

/// The sun's shadow map: a depth picture of the casters seen from the sun, over a square box
/// that holds the near part of what the camera sees. Needs a current OpenGL context for its
/// whole life.
///
/// A frame: fit() the box, begin(), cast() each caster, end(); receivers then sample the depth
/// texture (bound as a comparing sampler) at lightMatrix() times their world position.
class GlShadowMap {
public:
    /// The box over the camera's view: the sun's view and projection (clip space, for the
    /// casters), the same taking world points into [0, 1] texture coordinates and depth (for the
    /// receivers), and the world size of one texel.
    struct Fit {
        glm::mat4 clip{1.0f};
        glm::mat4 lightMatrix{1.0f};
        float texelSize = 0.0f;
    };

    /// Texels a side, and the view distance (world units) the box covers from the camera.
    GlShadowMap(int size, float distance);
    ~GlShadowMap();
    GlShadowMap(const GlShadowMap&) = delete;
    GlShadowMap& operator=(const GlShadowMap&) = delete;

    /// The box over the camera's view out to `distance`, seen along `toSun` (unit length). Its
    /// size depends only on the camera's projection, and it moves in whole texels, so a still
    /// shadow does not shimmer as the camera moves and turns.
    static Fit fit(const glm::mat4& view, const glm::mat4& projection, engine::Vec3 toSun,
                   float distance, int size);

    /// Fits the box to this camera and starts drawing the casters into the map; leaves the
    /// map's framebuffer bound and the depth program in use.
    void begin(const glm::mat4& view, const glm::mat4& projection, engine::Vec3 toSun);
    /// Draws one caster: indexed triangles of the bound-to-be vertex array, placed by `model`.
    void cast(const glm::mat4& model, unsigned int vertexArray, int indexCount);
    /// Back to the framebuffer that was bound at begin().
    void end();

    const Fit& current() const { return fit_; }
    unsigned int depthTexture() const { return texture_; }
    int size() const { return size_; }

private:
    int size_;
    float distance_;
    std::unique_ptr<GlProgram> program_;
    int lightModel_ = -1;
    unsigned int texture_ = 0;
    unsigned int framebuffer_ = 0;
    int previousFramebuffer_ = 0;
    unsigned int boundVertexArray_ = 0;
    Fit fit_;
};

}  // namespace render
