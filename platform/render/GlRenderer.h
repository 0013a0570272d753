#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/Math.h"
#include "render/Environment.h"

namespace engine {
class Engine;
}

namespace ui {
struct UiQuad;
}

namespace render {

class BlobShadow;
class GlMeshes;
class GlModels;
class GlParticles;
class GlProgram;
class GlTextures;
class MeshRenderer;
class ModelRenderer;
class SpriteRenderer;

/// Draws the engine's world and then its UI into the OpenGL 3.3 core context current on the
/// calling thread, which must stay current for the renderer's whole life.
///
/// A frame (draw), seen from the drawing camera (Cameras), under the Environment that holds
/// (Environments; the default look without one): a sky graded from the horizon to the zenith
/// behind every shown MeshRenderer with each of its materials in order (colour x texture, the
/// main texture offset wrapping) and every shown ModelRenderer's primitives with theirs, lit by
/// the sun (ambient + diffuse x sun colour) and fading into
/// the fog colour with distance; blob shadows on the ground the probe reports; sprite renderers
/// as glowing quads (added light); then the particles (GlParticles). With no camera only the sky
/// is drawn.
/// drawUi then draws the UI over it, in pixels, alpha-blended, without depth.
///
/// GPU meshes are kept per distinct shape and per model, and textures per picture, the latter only while the
/// picture lives. Drawing allocates nothing once the lists it reuses have grown.
class GlRenderer {
public:
    /// The height of the ground below a world point, or none when there is no ground there.
    using GroundProbe = std::function<std::optional<float>(engine::Vec3 from)>;

    explicit GlRenderer(engine::Engine& engine);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Where blob shadows fall; with no probe they are not drawn.
    void setGroundProbe(GroundProbe probe) { probe_ = std::move(probe); }

    /// The world, into a drawable area of `width` x `height` pixels (nothing when it has none).
    void draw(int width, int height);
    /// UI quads over what is drawn, in list order, in pixels from the bottom-left corner.
    void drawUi(const std::vector<ui::UiQuad>& quads, int width, int height);

    GlMeshes& meshes() { return *meshes_; }
    GlModels& models() { return *models_; }
    GlTextures& textures() { return *textures_; }

private:
    /// What every draw of a frame shares.
    struct Frame {
        glm::mat4 viewProjection;
        /// Fog by distance along the view, in world units.
        float fogStart;
        float fogEnd;
    };
    struct SkyUniforms {
        int inverse;
        int zenith;
        int horizon;
        int below;
    };
    struct LitUniforms {
        int model;
        int normalMatrix;
        int viewProjection;
        int uvOffset;
        int color;
        int fog;
        int toSun;
        int sunColor;
        int ambient;
        int diffuse;
        int fogColor;
    };
    struct FlatUniforms {
        int model;
        int viewProjection;
        int uvMin;
        int uvMax;
        int color;
        int fog;
    };
    struct UiVertex {
        engine::Vec2 position;
        engine::Vec2 uv;
        engine::Color color;
    };

    void makeGeometry();
    void makeSamplers();
    void makeShadowTexture();
    void setConstantUniforms();

    /// Uploads the sky's and the light's uniforms: a handful of values, each frame.
    void useLook(const Environment::Look& look);
    void drawSky(const glm::mat4& view, const glm::mat4& projection);
    void drawMeshes(const Frame& frame);
    void drawMesh(MeshRenderer& renderer, bool& mirrored, unsigned int& vertexArray);
    /// Models right after the meshes, with the lit program and its state as drawMeshes left it.
    void drawModels();
    void drawModel(const ModelRenderer& renderer, bool& mirrored);
    void drawShadows(const Frame& frame);
    void drawShadow(const BlobShadow& shadow);
    void drawSprites(const Frame& frame);
    void drawSprite(const SpriteRenderer& renderer);
    void useFlat(const Frame& frame);
    void uploadUi(const std::vector<ui::UiQuad>& quads);

    engine::Engine& engine_;
    GroundProbe probe_;
    std::unique_ptr<GlMeshes> meshes_;
    std::unique_ptr<GlModels> models_;
    std::unique_ptr<GlTextures> textures_;
    std::unique_ptr<GlProgram> sky_;
    std::unique_ptr<GlProgram> lit_;
    std::unique_ptr<GlProgram> flat_;
    std::unique_ptr<GlProgram> ui_;
    std::unique_ptr<GlParticles> particles_;
    SkyUniforms skyUniforms_{};
    LitUniforms litUniforms_{};
    FlatUniforms flatUniforms_{};
    int uiScreen_ = -1;

    unsigned int emptyVertexArray_ = 0;
    unsigned int quadVertexArray_ = 0;
    unsigned int quadBuffer_ = 0;
    unsigned int uiVertexArray_ = 0;
    unsigned int uiBuffer_ = 0;
    unsigned int repeatSampler_ = 0;
    unsigned int clampSampler_ = 0;
    unsigned int shadowTexture_ = 0;

    std::vector<MeshRenderer*> meshList_;
    std::vector<ModelRenderer*> modelList_;
    std::vector<SpriteRenderer*> spriteList_;
    std::vector<BlobShadow*> shadowList_;
    std::vector<UiVertex> uiVertices_;
};

}  // namespace render
