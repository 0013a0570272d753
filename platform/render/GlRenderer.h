#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/Math.h"
#include "render/Environment.h"
#include "render/GroundProbe.h"

namespace engine {
class Engine;
}

namespace ui {
struct UiQuad;
}

namespace render {

class Frustum;
class GlMeshes;
class GlModels;
class GlParticles;
class GlProgram;
class GlShadows;
class GlSky;
class GlTextures;
class Material;
class MeshRenderer;
class ModelRenderer;
class SpriteRenderer;

/// Draws the engine's world and then its UI into the OpenGL 3.3 core context current on the
/// calling thread, which must stay current for the renderer's whole life.
///
/// A frame (draw), seen from the drawing camera (Cameras), under the Environment that holds
/// (Environments; the default look without one): a sky graded from the horizon to the zenith
/// with the sun's disc and glow, clouds and stars, behind every shown MeshRenderer with each of
/// its materials in order (colour x texture, the main texture offset wrapping) and every shown
/// ModelRenderer's primitives with theirs, lit by the sun (ambient + diffuse x sun colour, the
/// sun's part held back in the models' shadows, and a highlight on materials less than fully
/// rough) and fading into the fog colour with distance; every shown model's shadow on the ground
/// the probe finds below it (GlShadows); sprite renderers as glowing quads (added light); then
/// the particles (GlParticles). With no camera only the sky is drawn.
/// drawUi then draws the UI over it, in pixels, alpha-blended, without depth: consecutive quads
/// drawn alike go in one draw, plain ones without a texture lookup, opaque ones without blending
/// and pictures shown texel for texel on whole pixels with one texel read a pixel, which a
/// software rasteriser pays for on every pixel; the picture is the same either way.
///
/// GPU meshes are kept per distinct shape and per model, and textures per picture, the latter only
/// while the picture lives. Drawing allocates nothing once the lists it reuses have grown.
class GlRenderer {
public:
    explicit GlRenderer(engine::Engine& engine);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// The world, into a drawable area of `width` x `height` pixels (nothing when it has none).
    void draw(int width, int height);
    /// UI quads over what is drawn, in list order, in pixels from the bottom-left corner.
    void drawUi(const std::vector<ui::UiQuad>& quads, int width, int height);

    GlMeshes& meshes() { return *meshes_; }
    GlModels& models() { return *models_; }
    GlTextures& textures() { return *textures_; }
    /// Where shadows fall: models cast none without it.
    void setGroundProbe(GroundProbe probe);

private:
    /// What every draw of a frame shares.
    struct Frame {
        glm::mat4 viewProjection;
        /// Fog by distance along the view, in world units.
        float fogStart;
        float fogEnd;
        /// The camera's place, for highlights.
        engine::Vec3 eye;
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
        int eye;
        int specular;
        int shininess;
    };
    /// The lit program in one of its two kinds: matt (no highlight, the cheaper one) or shiny.
    struct Lit {
        std::unique_ptr<GlProgram> program;
        LitUniforms uniforms;
    };
    /// Where drawMesh stands in the frame: what is bound, and whether the mesh's placement has
    /// reached the program in use.
    struct MeshState {
        /// What the camera sees: meshes wholly outside are passed over.
        const Frustum* frustum = nullptr;
        bool mirrored = false;
        unsigned int vertexArray = 0;
        const Lit* lit = nullptr;
        bool placed = false;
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
    /// How a UI quad's pixels are found: its colour alone, or times its picture, filtered or
    /// read texel for texel.
    enum class UiFill { Plain, Filtered, TexelForTexel };
    /// Consecutive UI quads drawn alike, in one draw.
    struct UiRun {
        int firstVertex;
        int vertexCount;
        UiFill fill;
        unsigned int texture;
        bool blend;
    };
    struct UiProgram {
        std::unique_ptr<GlProgram> program;
        int screen = -1;
    };

    void makeGeometry();
    void makeSamplers();
    /// What only a frame seen from a camera uses (the lit, flat, shadow and particle programs),
    /// built for the first such frame: compiling it costs a software driver tens
    /// of milliseconds that the first screens of the game need not wait for.
    void makeWorld();
    static Lit makeLit(bool shiny);

    /// Uploads the sky's and the light's uniforms: a handful of values, each frame.
    void useLook(const Environment::Look& look);
    /// The shown models' shadows, over what the meshes and models drew.
    void drawShadows(const Frame& frame, const Environment::Look& look);
    void useLit(const Frame& frame, const Lit& lit);
    void drawMeshes(const Frame& frame);
    void drawMesh(MeshRenderer& renderer, MeshState& state);
    void drawModels(MeshState& state);
    void drawModel(const ModelRenderer& renderer, MeshState& state);
    /// Gives the object's place to the program `material` needs (switching to it when it is not
    /// the one in use) and that program's material values, ready to draw.
    const LitUniforms& useMaterial(const Material& material, const glm::mat4& model,
                                   const glm::mat3& normals, MeshState& state);
    /// Draws the bound vertex array's `indexCount` indices with `material`.
    void drawWith(const Material& material, bool translucent, int indexCount,
                  const glm::mat4& model, const glm::mat3& normals, MeshState& state);
    /// The object's winding on screen and its vertex array, set when they change.
    void place(const glm::mat3& linear, unsigned int vertexArray, MeshState& state);
    void drawSprites(const Frame& frame);
    void drawSprite(const SpriteRenderer& renderer);
    void useFlat(const Frame& frame);
    static UiProgram makeUiProgram(std::string_view fragment);
    /// The quad's run as drawUi draws it; its vertices are not counted.
    UiRun uiRunOf(const ui::UiQuad& quad);
    /// The quads' vertices into the UI buffer, and their runs.
    void uploadUi(const std::vector<ui::UiQuad>& quads);
    /// Sets what `run` needs that `last` (the run drawn before it, none for the first) left
    /// otherwise.
    void useUiRun(const UiRun& run, const UiRun* last);

    engine::Engine& engine_;
    std::unique_ptr<GlMeshes> meshes_;
    std::unique_ptr<GlModels> models_;
    std::unique_ptr<GlTextures> textures_;
    std::unique_ptr<GlShadows> shadows_;
    GroundProbe probe_;
    std::unique_ptr<GlSky> sky_;
    Lit matt_;
    Lit shiny_;
    std::unique_ptr<GlProgram> flat_;
    UiProgram uiPicture_;
    UiProgram uiPlain_;
    std::unique_ptr<GlParticles> particles_;
    FlatUniforms flatUniforms_{};

    unsigned int quadVertexArray_ = 0;
    unsigned int quadBuffer_ = 0;
    unsigned int uiVertexArray_ = 0;
    unsigned int uiBuffer_ = 0;
    /// The UI buffer's store, in vertices: it grows to the longest list drawn, never shrinks.
    std::size_t uiBufferVertices_ = 0;
    unsigned int repeatSampler_ = 0;
    unsigned int clampSampler_ = 0;
    /// Nearest texel, clamped: for pictures the UI shows texel for texel.
    unsigned int pixelSampler_ = 0;

    std::vector<MeshRenderer*> meshList_;
    std::vector<ModelRenderer*> modelList_;
    std::vector<SpriteRenderer*> spriteList_;
    std::vector<UiVertex> uiVertices_;
    std::vector<UiRun> uiRuns_;
};

}  // namespace render
