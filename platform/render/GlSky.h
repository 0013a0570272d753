#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/Math.h"
#include "render/Environment.h"
#include "render/SkyPattern.h"

namespace render {

class GlProgram;

/// The sky behind the world: a gradient from the horizon to the zenith with the sun's glow,
/// clouds and stars, and the sun's disc, drawn at the far plane where nothing nearer was. The
/// clouds and stars of a look are made into a texture once (skyLayer) and again only when they
/// change, so a pixel of sky costs one lookup; the disc is worked out per pixel only in the
/// few cells of the sky's screen grid it may touch, drawn a second time with it. Needs a
/// current OpenGL context for its whole life.
class GlSky {
public:
    /// A run of cells of the sky's grid in one row: the vertices to draw.
    struct Run {
        int first = 0;
        int count = 0;
    };

    GlSky();
    ~GlSky();
    GlSky(const GlSky&) = delete;
    GlSky& operator=(const GlSky&) = delete;

    /// The look's colours, sun and glow; its clouds and stars, made again when they changed.
    void useLook(const Environment::Look& look);
    /// Seen from a camera turned as `view` is (where it stands does not matter), through
    /// `projection`. Leaves depth writes, blending and face culling off.
    void draw(const glm::mat4& view, const glm::mat4& projection);

    /// The rows of cells that a disc of `radius` (radians) round `toSun` (unit length) may touch,
    /// seen through `turn` (the projection times the view's turn); none when it is out of view.
    static void sunRuns(const glm::mat4& turn, engine::Vec3 toSun, float radius,
                        std::vector<Run>& runs);

private:
    struct Uniforms {
        int inverse;
        int zenith;
        int horizon;
        int below;
        int toSun;
        int sunColor;
        int sun;
    };
    struct Kind {
        std::unique_ptr<GlProgram> program;
        Uniforms uniforms;
    };
    static Kind makeKind(bool sun);
    void makeLayer(const SkyLayerLook& look);

    Kind plain_;
    Kind sun_;
    unsigned int vertexArray_ = 0;
    unsigned int texture_ = 0;
    std::vector<std::uint8_t> pattern_;
    SkyLayerLook layer_;
    engine::Vec3 toSun_{0.0f, 1.0f, 0.0f};
    /// The disc's radius with its soft edge; 0: no disc.
    float discRadius_ = 0.0f;
    std::vector<Run> runs_;
};

}  // namespace render
