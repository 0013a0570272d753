#pragma once

#include <memory>
#include <optional>

#include <glm/mat4x4.hpp>

#include "engine/Math.h"
#include "render/Environment.h"
#include "render/GroundProbe.h"

namespace render {

class GlProgram;

/// Sun shadows that cost a software rasteriser little: a caster's own triangles flattened onto
/// the ground below it along the sun's direction and drawn once over what is there, darkening
/// it to the light that is left without the sun. No second picture is drawn and nothing is
/// looked up per pixel. Each pixel is darkened once however many shadow triangles cover it (the
/// stencil counts), and the ground is found per caster by the probe it is given: with none, or
/// no ground within reach, nothing is drawn, so a shadow never hangs in the air past a ramp's
/// edge. Shadows fade out as the caster rises above the ground and as it nears kDistance from
/// the camera. Needs a current OpenGL context for its whole life.
///
/// A frame: begin(), then for each caster castOf() its place and draw() its meshes, then end().
class GlShadows {
public:
    /// How a caster's shadow is drawn: the matrix that takes its world points onto the ground
    /// (just above it, against fighting the ground's depth), and what multiplies the ground's
    /// colour under it.
    struct Cast {
        glm::mat4 flattening{1.0f};
        engine::Vec3 shade{1.0f};
    };

    /// Casters this far from the camera cast none; shadows fade over the last fifth of it.
    static constexpr float kDistance = 50.0f;
    /// How far along the sun's direction the ground is looked for.
    static constexpr float kReach = 30.0f;
    /// The height above the ground at which a shadow has faded out.
    static constexpr float kFadeHeight = 12.0f;

    GlShadows();
    ~GlShadows();
    GlShadows(const GlShadows&) = delete;
    GlShadows& operator=(const GlShadows&) = delete;

    void setProbe(GroundProbe probe) { probe_ = std::move(probe); }

    /// The matrix that moves points along `toSun` (unit length) onto the plane of `ground`,
    /// lifted by `lift`; identity when the sun does not shine on that plane from above it.
    static glm::mat4 flattening(const Ground& ground, engine::Vec3 toSun, float lift);
    /// What multiplies a colour lit by `look` on a surface facing `normal` when the sun's light
    /// is taken away, by `strength` (0: none taken, 1: all).
    static engine::Vec3 shadeOf(const Environment::Look& look, engine::Vec3 normal, float strength);

    /// The shadow of a caster whose place is `origin`, `fromEye` world units from the camera;
    /// none when it casts none.
    std::optional<Cast> castOf(engine::Vec3 origin, float fromEye,
                               const Environment::Look& look) const;

    /// Leaves the shadow program in use, blending by multiplication, testing depth without
    /// writing it, and the stencil counting.
    void begin(const glm::mat4& viewProjection, float fogStart, float fogEnd);
    /// One caster's indexed triangles from `vertexArray`, placed by `model`.
    void draw(const Cast& cast, const glm::mat4& model, unsigned int vertexArray, int indexCount);
    /// Back to drawing without stencil, offset or blending.
    void end();

private:
    std::unique_ptr<GlProgram> program_;
    int model_ = -1;
    int viewProjection_ = -1;
    int fog_ = -1;
    int shade_ = -1;
    GroundProbe probe_;
};

}  // namespace render
