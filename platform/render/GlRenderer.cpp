/*
 * Draws a frame of the world and then the UI's quads over it. The programs, samplers and vertex
 * arrays are made once; the parts only a camera needs wait for the first frame that has one. A
 * world frame clears, collects the shown renderers, then draws meshes and models, shadows, sky,
 * sprites and particles in that order, each step setting the OpenGL state it relies on. While
 * meshes are drawn, a MeshState remembers what is bound, so that repeated state is not sent again.
 * The UI path sorts nothing: it turns the quads into vertices and runs in list order and draws run
 * by run.
 */
#include "render/GlRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/Engine.h"
#include "render/Cameras.h"
#include "render/Drawables.h"
#include "render/Environments.h"
#include "render/Frustum.h"
#include "render/GlMeshes.h"
#include "render/GlModels.h"
#include "render/GlParticles.h"
#include "render/GlProgram.h"
#include "render/GlShaders.h"
#include "render/GlShadows.h"
#include "render/GlSky.h"
#include "render/GlTextures.h"
#include "render/Material.h"
#include "render/MeshRenderer.h"
#include "render/Model.h"
#include "render/ModelRenderer.h"
#include "render/SpriteRenderer.h"
#include "ui/Picture.h"
#include "ui/Sprite.h"
#include "ui/UiQuad.h"

namespace render {

namespace {

using engine::Vec2;
using engine::Vec3;
using shaders::kLitFragment;
using shaders::kLitVertex;

/// What a world without an Environment is drawn under.
constexpr Environment::Look kDefaultLook{};

/// Fog is full at the environment's fog end or just before the far plane, whichever is nearer,
/// and clear up to kFogStartShare of that distance.
constexpr float kFogStartShare = 0.25f;

// Stretches the unit square to a sprite. Under a perspective projection gl_Position.w is the
// distance along the view, so vFog is 0 at the fog's start and 1 at its end: with fog from 100 to
// 400, a point at 250 gets 0.5.
constexpr std::string_view kFlatVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform vec2 uUvMin;
uniform vec2 uUvMax;
uniform vec2 uFog;
out float vFog;
out vec2 vUv;
void main() {
    vUv = mix(uUvMin, uUvMax, aCorner);
    gl_Position = uViewProjection * (uModel * vec4(aCorner, 0.0, 1.0));
    vFog = (gl_Position.w - uFog.x) / (uFog.y - uFog.x);
}
)";

// Unlit; fog fades it out rather than tinting it, so added light does not brighten the haze.
constexpr std::string_view kFlatFragment = R"(#version 330 core
in float vFog;
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    vec4 c = uColor * texture(uTexture, vUv);
    fragColor = vec4(c.rgb, c.a * (1.0 - clamp(vFog, 0.0, 1.0)));
}
)";

// Maps pixels to clip space, with the origin at the bottom left: on a screen 800 wide, x = 0
// becomes -1, 400 becomes 0 and 800 becomes 1.
constexpr std::string_view kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr std::string_view kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

// A quad without a picture: its colour, with no texture to read.
constexpr std::string_view kUiPlainFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// Like the setters below, this writes to the program in use, so the caller must have bound the one
// the location came from. glm stores matrices by column, as OpenGL does, hence no transposing.
void setMatrix(int location, const glm::mat4& m) {
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}

void setColor(int location, engine::Color c) {
    glUniform4f(location, c.r, c.g, c.b, c.a);
}

void setVec3(int location, Vec3 v) {
    glUniform3f(location, v.x, v.y, v.z);
}

void setRgb(int location, engine::Color c) {
    glUniform3f(location, c.r, c.g, c.b);
}

/// Transforms normals as the inverse transpose does, up to a positive factor (the shader
/// normalises), and stays finite for a flattened object (a scale of 0).
glm::mat3 normalMatrix(const glm::mat3& m) {
    // The cofactor matrix is the inverse transpose times the determinant, found without a
    // division. A scale of (2, 1, 1) gives the diagonal (1, 2, 2), which is twice the inverse
    // transpose (0.5, 1, 1).
    const glm::mat3 cofactor(glm::cross(m[1], m[2]), glm::cross(m[2], m[0]),
                             glm::cross(m[0], m[1]));
    // A negative determinant would turn the normals inward. Mirroring x gives the cofactors (1,
    // -1, -1), and negating them restores (-1, 1, 1).
    return glm::determinant(m) < 0.0f ? -cofactor : cofactor;
}

/// Wrapping the offset on the CPU keeps texture coordinates small: a scroll that has run for
/// an hour would otherwise lose the precision of its fraction.
Vec2 wrapped(Vec2 offset) {
    // Subtracting the floor also brings negative offsets into 0 to 1: 3.25 becomes 0.25 and -0.25
    // becomes 0.75. The repeating sampler makes the dropped whole turns invisible.
    return offset - glm::floor(offset);
}

// GLSL wants #version before anything else, so the define has to follow it and `body` must not
// carry a version line of its own.
std::string litSource(std::string_view body, bool shiny) {
    std::string source = shiny ? "#version 330 core\n#define SHINY\n" : "#version 330 core\n";
    source += body;
    return source;
}

/// The sun's highlight on a material: its colour (white on a dielectric, the material's own on
/// a metal, none when fully rough) and its sharpness (a Blinn-Phong exponent), brighter as it
/// narrows so a polished surface shows a small bright spot.
struct Highlight {
    Vec3 color;
    float shininess;
};

// A roughness of 0.5 gives a = 0.25, an exponent of 2 / 0.0625 - 2 = 30 and a strength of 0.5 x 38
// / 24, about 0.79. On a dielectric the highlight's colour is then about 0.28 in each channel.
Highlight highlightOf(const Material& material) {
    // The lower bound keeps the division below away from zero when a material is perfectly smooth.
    const float roughness = glm::clamp(material.roughness(), 0.02f, 1.0f);
    const float metallic = glm::clamp(material.metallic(), 0.0f, 1.0f);
    const float a = roughness * roughness;
    const float shininess = glm::clamp(2.0f / (a * a) - 2.0f, 1.0f, 2048.0f);
    const engine::Color c = material.color();
    const Vec3 tint = glm::mix(Vec3{0.35f}, Vec3{c.r, c.g, c.b}, metallic);
    // The first factor reaches 0 at full roughness, where no highlight is left. The second grows
    // with the exponent and stops at 3, reached at an exponent of 64.
    const float strength = (1.0f - roughness) * std::min((shininess + 8.0f) / 24.0f, 3.0f);
    return {tint * strength, shininess};
}

/// The quad shows its picture texel for texel on whole pixels: unturned, as large as the part of
/// the picture it shows and with its corner on a pixel's corner. Each pixel's centre then falls
/// on a texel's centre, where linear filtering reads only that texel.
bool showsTexelForTexel(const ui::UiQuad& quad, const ui::Picture& picture) {
    // The texels shown are the uv span times the picture's size: uv 0.25 to 0.75 of a picture 64
    // wide is 32 texels, so the quad must be 32 pixels wide. The comparisons are exact on purpose,
    // since a quad that misses by a fraction can still be drawn filtered.
    const Vec2 texels = (quad.uvMax - quad.uvMin) * Vec2(static_cast<float>(picture.width()),
                                                         static_cast<float>(picture.height()));
    return quad.rotation == 0.0f && quad.max - quad.min == texels &&
           glm::floor(quad.min) == quad.min;
}

/// The far plane of a perspective projection made by glm::perspectiveLH_NO.
float farPlaneOf(const glm::mat4& projection) {
    // That projection holds (f + n) / (f - n) in [2][2] and -2fn / (f - n) in [3][2], so the
    // quotient leaves f. With n = 1 and f = 3 they are 2 and -3, and 3 / (2 - 1) = 3.
    return -projection[3][2] / (projection[2][2] - 1.0f);
}

}  // namespace

// The UI programs are compiled here, so the context must already be current. The lit, flat, shadow
// and particle parts stay empty until draw meets a camera.
GlRenderer::GlRenderer(engine::Engine& engine)
    : engine_(engine),
      meshes_(std::make_unique<GlMeshes>()),
      models_(std::make_unique<GlModels>()),
      textures_(std::make_unique<GlTextures>()),
      sky_(std::make_unique<GlSky>()),
      uiPicture_(makeUiProgram(kUiFragment)),
      uiPlain_(makeUiProgram(kUiPlainFragment)) {
    makeGeometry();
    makeSamplers();
}

// Deletes just the raw OpenGL names held here. The members behind unique_ptr are destroyed after
// this body, so the context must outlast it.
GlRenderer::~GlRenderer() {
    glDeleteVertexArrays(1, &quadVertexArray_);
    glDeleteVertexArrays(1, &uiVertexArray_);
    glDeleteBuffers(1, &quadBuffer_);
    glDeleteBuffers(1, &uiBuffer_);
    glDeleteSamplers(1, &repeatSampler_);
    glDeleteSamplers(1, &clampSampler_);
    glDeleteSamplers(1, &pixelSampler_);
}

void GlRenderer::makeGeometry() {
    // The corners go round the unit square, which lets drawSprite draw them as a fan of two
    // triangles without indices.
    constexpr std::array<float, 8> kCorners{0, 0, 1, 0, 1, 1, 0, 1};
    glGenVertexArrays(1, &quadVertexArray_);
    glGenBuffers(1, &quadBuffer_);
    glBindVertexArray(quadVertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kCorners), kCorners.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The vertex array records the buffer bound at this moment, so the buffer has to be bound
    // before the pointer is set.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    glGenVertexArrays(1, &uiVertexArray_);
    glGenBuffers(1, &uiBuffer_);
    glBindVertexArray(uiVertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
    // The UI buffer has no store yet; uploadUi makes it. The layout recorded here stays valid when
    // the store is replaced, because the buffer keeps its name.
    constexpr auto kStride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
}

// A sampler bound to a texture unit overrides the texture's own wrapping and filtering, so one
// picture can repeat on a mesh and be clamped in the UI.
void GlRenderer::makeSamplers() {
    glGenSamplers(1, &repeatSampler_);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // One mipmap level a lookup, not two blended: half the texel fetches, which a software
    // rasteriser pays for on every pixel.
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Sprites and the UI show a picture once: clamping keeps the far edge from bleeding in.
    glGenSamplers(1, &clampSampler_);
    glSamplerParameteri(clampSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(clampSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(clampSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(clampSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenSamplers(1, &pixelSampler_);
    glSamplerParameteri(pixelSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(pixelSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(pixelSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(pixelSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// The initialisers of `u` must keep the order of LitUniforms' fields: they are all ints, so a swap
// would compile and send values to the wrong uniform. A name that one kind of the program lacks
// gives -1, which OpenGL ignores.
GlRenderer::Lit GlRenderer::makeLit(bool shiny) {
    auto program =
        std::make_unique<GlProgram>(litSource(kLitVertex, shiny), litSource(kLitFragment, shiny));
    const GlProgram& p = *program;
    const LitUniforms u{
        p.uniform("uModel"),    p.uniform("uNormalMatrix"), p.uniform("uViewProjection"),
        p.uniform("uUvOffset"), p.uniform("uColor"),        p.uniform("uFog"),
        p.uniform("uToSun"),    p.uniform("uSunColor"),     p.uniform("uAmbient"),
        p.uniform("uDiffuse"),  p.uniform("uFogColor"),     p.uniform("uEye"),
        p.uniform("uSpecular"), p.uniform("uShininess")};
    // glUniform1i writes to the program in use. Unit 0 never changes, so setting it once is
    // enough.
    p.use();
    glUniform1i(p.uniform("uTexture"), 0);
    return {std::move(program), u};
}

// Serves both UI fragments. The plain one has no uTexture, so its location is -1 and setting it
// does nothing.
GlRenderer::UiProgram GlRenderer::makeUiProgram(std::string_view fragment) {
    UiProgram ui{std::make_unique<GlProgram>(kUiVertex, fragment)};
    ui.program->use();
    ui.screen = ui.program->uniform("uScreen");
    glUniform1i(ui.program->uniform("uTexture"), 0);
    return ui;
}

// Called from draw while shadows_ is null. That pointer also tells useLook and setGroundProbe that
// the world's parts exist, so whatever is built here has to be ready by the time they run again.
void GlRenderer::makeWorld() {
    shadows_ = std::make_unique<GlShadows>();
    // Hands over a probe that was set before the first frame with a camera.
    shadows_->setProbe(probe_);
    matt_ = makeLit(false);
    shiny_ = makeLit(true);
    flat_ = std::make_unique<GlProgram>(kFlatVertex, kFlatFragment);
    particles_ = std::make_unique<GlParticles>(engine_);
    flat_->use();
    // These follow the order of FlatUniforms' fields, which are all ints as well.
    flatUniforms_ = {flat_->uniform("uModel"), flat_->uniform("uViewProjection"),
                     flat_->uniform("uUvMin"), flat_->uniform("uUvMax"),
                     flat_->uniform("uColor"), flat_->uniform("uFog")};
    glUniform1i(flat_->uniform("uTexture"), 0);
}

// The copy in probe_ is kept so that the probe may be set before or after makeWorld.
void GlRenderer::setGroundProbe(GroundProbe probe) {
    probe_ = std::move(probe);
    if (shadows_) shadows_->setProbe(probe_);
}

void GlRenderer::draw(int width, int height) {
    if (width <= 0 || height <= 0) return;
    // Both caches drop their dead entries before anything of this frame is looked up in them.
    textures_->dropDead();
    models_->dropDead();
    const Environment* environment = engine_.service<Environments>().current();
    const Environment::Look& look = environment ? environment->look() : kDefaultLook;
    const std::optional<Cameras::View> view = engine_.service<Cameras>().view(width, height);
    // This must come before useLook, which skips the lit programs while they do not exist; the
    // other way round, the first frame with a camera would be lit without its sun and fog values.
    if (view && !shadows_) makeWorld();
    useLook(look);
    glActiveTexture(GL_TEXTURE0);

    glViewport(0, 0, width, height);
    // glClear obeys the write masks, and useFlat leaves depth writing off. Without this line the
    // depth of an earlier frame could survive the clear.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(look.horizon.r, look.horizon.g, look.horizon.b, 1.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (!view) {
        // No camera: the sky as a level camera would see it, horizon across the middle.
        const float aspect = static_cast<float>(width) / static_cast<float>(height);
        sky_->draw(glm::mat4(1.0f),
                   glm::perspectiveLH_NO(glm::radians(60.0f), aspect, 0.3f, 1000.0f));
        return;
    }
    // Ending the fog at 98% of the far plane hides objects before they are clipped. With a far
    // plane of 1000 and a fog distance of 2000, the fog ends at 980 and starts at 245; with a fog
    // distance of 400, it runs from 100 to 400.
    const float fogEnd = std::min(look.fogDistance(), farPlaneOf(view->projection) * 0.98f);
    // The inverse of the view turns camera space into world space, so its last column is the
    // camera's position.
    const Vec3 eye = glm::vec3(glm::inverse(view->view)[3]);
    const Frame frame{view->projection * view->view, fogEnd * kFogStartShare, fogEnd, eye};
    engine_.service<Drawables>().collect(meshList_);
    // drawModels and drawShadows both read this list, so it is filled once before either runs.
    engine_.service<Drawables>().collect(modelList_);
    // Shadows go over surfaces already drawn. Sprites write no depth, so they have to follow the
    // sky, which could otherwise paint over them; the particles come last for the same reason.
    drawMeshes(frame);
    drawShadows(frame, look);
    sky_->draw(view->view, view->projection);
    drawSprites(frame);
    particles_->draw(view->view, frame.viewProjection, frame.fogStart, frame.fogEnd);
}

void GlRenderer::useLook(const Environment::Look& look) {
    sky_->useLook(look);
    // A frame without a camera needs only the sky until makeWorld has run.
    if (!shadows_) return;
    for (const Lit* lit : {&matt_, &shiny_}) {
        const LitUniforms& u = lit->uniforms;
        // Uniform values belong to a program and stay with it, so both kinds get the light once a
        // frame and no mesh has to send it again.
        lit->program->use();
        setVec3(u.toSun, look.sunDirection());
        setRgb(u.sunColor, look.sunColor);
        glUniform1f(u.ambient, look.ambient);
        glUniform1f(u.diffuse, look.diffuse);
        setRgb(u.fogColor, look.fog());
    }
}

void GlRenderer::useLit(const Frame& frame, const Lit& lit) {
    const LitUniforms& u = lit.uniforms;
    lit.program->use();
    setMatrix(u.viewProjection, frame.viewProjection);
    glUniform2f(u.fog, frame.fogStart, frame.fogEnd);
    setVec3(u.eye, frame.eye);
}

void GlRenderer::drawMeshes(const Frame& frame) {
    glEnable(GL_DEPTH_TEST);
    // A renderer's later materials draw the same triangles again, over the earlier ones.
    glDepthFunc(GL_LEQUAL);
    // Meshes write depth so that what is drawn later, with the test on, is hidden behind them.
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    // Whatever drew last (the particles, the UI) may have left blending on: opaque materials
    // draw without it, whatever their texture's alpha.
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindSampler(0, repeatSampler_);
    useLit(frame, shiny_);
    // The matt program goes last because it must be the one in use when the loop starts: state.lit
    // says so below. Swapping these two calls would send the first matt mesh's uniforms to the
    // shiny program.
    useLit(frame, matt_);

    const Frustum view(frame.viewProjection);
    // The defaults match what is set above: winding not mirrored, GL_CCW in front. A vertexArray
    // of 0 makes the first mesh bind its own.
    MeshState state;
    state.frustum = &view;
    state.lit = &matt_;
    for (MeshRenderer* renderer : meshList_) drawMesh(*renderer, state);
    drawModels(state);
    // The last object may have been mirrored and left GL_CW behind.
    glFrontFace(GL_CCW);
}

void GlRenderer::place(const glm::mat3& linear, unsigned int vertexArray, MeshState& state) {
    // A mirroring scale turns the triangles' winding round on screen.
    const bool mirror = glm::determinant(linear) < 0.0f;
    // With back faces culled, a mirrored object would show its inside unless the front face is
    // switched too. The call is made only when the winding differs from the object before.
    if (mirror != state.mirrored) glFrontFace(mirror ? GL_CW : GL_CCW);
    state.mirrored = mirror;
    if (vertexArray != state.vertexArray) glBindVertexArray(vertexArray);
    state.vertexArray = vertexArray;
}

const GlRenderer::LitUniforms& GlRenderer::useMaterial(const Material& material,
                                                       const glm::mat4& model,
                                                       const glm::mat3& normals, MeshState& state) {
    // At a roughness of 1 the highlight's strength is 0, so the cheaper program gives the same
    // picture.
    const bool shiny = material.roughness() < 1.0f;
    const Lit& lit = shiny ? shiny_ : matt_;
    if (&lit != state.lit) {
        lit.program->use();
        state.lit = &lit;
        // The other program still holds some earlier object's matrices. Materials matt, shiny,
        // matt on one mesh therefore send its place three times, while three matt ones send it
        // once.
        state.placed = false;
    }
    const LitUniforms& u = lit.uniforms;
    if (!state.placed) {
        setMatrix(u.model, model);
        glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, glm::value_ptr(normals));
        state.placed = true;
    }
    if (shiny) {
        const Highlight highlight = highlightOf(material);
        setVec3(u.specular, highlight.color);
        glUniform1f(u.shininess, highlight.shininess);
    }
    return u;
}

void GlRenderer::drawWith(const Material& material, bool translucent, int indexCount,
                          const glm::mat4& model, const glm::mat3& normals, MeshState& state) {
    // This comes first because it puts the right program in use; the colour and the offset below
    // are written to whichever program that is.
    const LitUniforms& u = useMaterial(material, model, normals, state);
    // The repeating sampler reads mipmaps when it shrinks a picture, and a texture without its
    // mipmap levels would be incomplete under it.
    const GlTexture texture = textures_->get(material.texture(), Mipmaps::Built);
    const engine::Color color = material.color();
    // Any one of the three is enough: the caller's wish, a see-through texture or a colour with
    // alpha below 1.
    const bool blend = translucent || texture.translucent || color.a < 1.0f;
    if (blend) glEnable(GL_BLEND);
    setColor(u.color, color);
    const Vec2 offset = wrapped(material.mainTextureOffset());
    glUniform2f(u.uvOffset, offset.x, offset.y);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
    // Blending is off between draws, which is why an opaque material need not touch it.
    if (blend) glDisable(GL_BLEND);
}

void GlRenderer::drawMesh(MeshRenderer& renderer, MeshState& state) {
    const MeshRenderer::Materials& materials = renderer.drawnMaterials();
    // With no material at all nothing could be seen, so the shape is not even uploaded.
    if (std::none_of(materials.begin(), materials.end(), [](const auto& m) { return m; })) return;
    // A size that differs after get is how a new upload is noticed.
    const std::size_t known = meshes_->size();
    const GlMesh& mesh = meshes_->get(renderer.mesh());
    // A shape seen for the first time was uploaded, which leaves no vertex array bound.
    if (meshes_->size() != known) state.vertexArray = 0;
    if (mesh.indexCount == 0) return;

    const glm::mat4 model = renderer.transform().localToWorld();
    // The test needs the centre and radius kept with the uploaded mesh, so it comes after get, yet
    // before the normal matrix and the binding are paid for.
    if (!state.frustum->touches(model, mesh.centre, mesh.radius)) return;
    const glm::mat3 linear(model);
    const glm::mat3 normals = normalMatrix(linear);
    place(linear, mesh.vertexArray, state);
    // A new object: the matrices in the program still belong to the one before.
    state.placed = false;
    // Each material draws the whole mesh again, in order; empty slots are skipped.
    for (const std::shared_ptr<Material>& material : materials)
        if (material) drawWith(*material, false, mesh.indexCount, model, normals, state);
}

void GlRenderer::drawModels(MeshState& state) {
    for (const ModelRenderer* renderer : modelList_) drawModel(*renderer, state);
}

void GlRenderer::drawModel(const ModelRenderer& renderer, MeshState& state) {
    const std::shared_ptr<Model>& model = renderer.model();
    if (!model) return;
    const std::size_t known = models_->size();
    const std::vector<GlMesh>& meshes = models_->get(model);
    // As in drawMesh, an upload leaves no vertex array bound, so the remembered one is forgotten.
    if (models_->size() != known) state.vertexArray = 0;

    const glm::mat4 transform = renderer.transform().localToWorld();
    const glm::mat3 linear(transform);
    const glm::mat3 normals = normalMatrix(linear);
    // Cleared once for the model, not for each primitive: they share one transform, so it is sent
    // again only when the program changes.
    state.placed = false;
    const std::vector<ModelPrimitive>& primitives = model->primitives();
    for (std::size_t i = 0; i < primitives.size(); ++i) {
        const ModelPrimitive& primitive = primitives[i];
        // meshes[i] is the uploaded form of primitives[i], so both lists must keep the same order.
        // Each primitive is tested by itself, and a large model may be drawn in part.
        if (!state.frustum->touches(transform, meshes[i].centre, meshes[i].radius)) continue;
        place(linear, meshes[i].vertexArray, state);
        drawWith(*primitive.material, primitive.alphaMode != AlphaMode::Opaque,
                 meshes[i].indexCount, transform, normals, state);
    }
}

// Models are not tested against the frustum here, since one outside the view can still throw a
// shadow into it. One without a cast is passed over.
void GlRenderer::drawShadows(const Frame& frame, const Environment::Look& look) {
    bool begun = false;
    for (const ModelRenderer* renderer : modelList_) {
        const std::shared_ptr<Model>& model = renderer->model();
        if (!model) continue;
        const glm::mat4 transform = renderer->transform().localToWorld();
        const Vec3 origin(transform[3]);
        const std::optional<GlShadows::Cast> cast =
            shadows_->castOf(origin, glm::length(origin - frame.eye), look);
        if (!cast) continue;
        // begin waits for the first model that casts, and end runs only if begin did, so a frame
        // without shadows changes no state for them.
        if (!begun) shadows_->begin(frame.viewProjection, frame.fogStart, frame.fogEnd);
        begun = true;
        for (const GlMesh& mesh : models_->get(model))
            shadows_->draw(*cast, transform, mesh.vertexArray, mesh.indexCount);
    }
    if (begun) shadows_->end();
}

void GlRenderer::useFlat(const Frame& frame) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Sprites are tested against the world but write no depth, so they never hide one another.
    // Culling is off, which leaves them visible from behind.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBindSampler(0, clampSampler_);
    flat_->use();
    setMatrix(flatUniforms_.viewProjection, frame.viewProjection);
    glUniform2f(flatUniforms_.fog, frame.fogStart, frame.fogEnd);
    glBindVertexArray(quadVertexArray_);
}

void GlRenderer::drawSprites(const Frame& frame) {
    engine_.service<Drawables>().collect(spriteList_);
    // Leaving here skips the state changes too; nothing after this relies on them having been
    // made.
    if (spriteList_.empty()) return;
    useFlat(frame);
    // Lights glow: their colour adds to what is behind them.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    for (const SpriteRenderer* sprite : spriteList_) drawSprite(*sprite);
}

void GlRenderer::drawSprite(const SpriteRenderer& renderer) {
    const ui::Sprite* sprite = renderer.sprite().get();
    if (!sprite || !sprite->picture()) return;
    const ui::Picture& picture = *sprite->picture();
    const ui::Rect rect = sprite->rect();
    // A picture part of 64 x 64 pixels at 32 pixels per unit is 2 x 2 units. With a pivot of (0.5,
    // 0.5) its corner lies at (-1, -1), which puts the pivot on the object's origin.
    const Vec2 size = rect.size() / sprite->pixelsPerUnit();
    const Vec2 corner = -sprite->pivot() * size;
    glm::mat4 model = glm::translate(renderer.transform().localToWorld(), Vec3{corner, 0.0f});
    // Matrices apply from right to left: the unit square is scaled to its size first, then moved
    // by the corner, then placed in the world.
    model = glm::scale(model, Vec3{size, 1.0f});
    setMatrix(flatUniforms_.model, model);
    const Vec2 pictureSize{static_cast<float>(picture.width()),
                           static_cast<float>(picture.height())};
    // The rect is in the picture's pixels: an edge at 16 in a picture 64 wide becomes 0.25.
    const Vec2 uvMin = rect.min() / pictureSize;
    const Vec2 uvMax = rect.max() / pictureSize;
    glUniform2f(flatUniforms_.uvMin, uvMin.x, uvMin.y);
    glUniform2f(flatUniforms_.uvMax, uvMax.x, uvMax.y);
    setColor(flatUniforms_.color, renderer.color());
    glBindTexture(GL_TEXTURE_2D, textures_->get(sprite->picture()).id);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

GlRenderer::UiRun GlRenderer::uiRunOf(const ui::UiQuad& quad) {
    const bool opaque = quad.color.a >= 1.0f;
    // Plain quads get texture 0, so neighbours compare equal and join one run whatever their
    // colours, as long as both blend or both do not.
    if (!quad.picture) return {0, 0, UiFill::Plain, 0, !opaque};
    const GlTexture texture = textures_->get(quad.picture);
    const UiFill fill =
        showsTexelForTexel(quad, *quad.picture) ? UiFill::TexelForTexel : UiFill::Filtered;
    return {0, 0, fill, texture.id, texture.translucent || !opaque};
}

void GlRenderer::uploadUi(const std::vector<ui::UiQuad>& quads) {
    uiVertices_.clear();
    uiRuns_.clear();
    for (const ui::UiQuad& q : quads) {
        const UiRun run = uiRunOf(q);
        UiRun* last = uiRuns_.empty() ? nullptr : &uiRuns_.back();
        // Only the run just before is considered, which keeps the list's order where quads
        // overlap. Quads alike in the order A, A, B, A give three runs of 12, 6 and 6 vertices.
        if (last && last->fill == run.fill && last->texture == run.texture &&
            last->blend == run.blend)
            last->vertexCount += 6;
        else
            uiRuns_.push_back(
                {static_cast<int>(uiVertices_.size()), 6, run.fill, run.texture, run.blend});
        const std::array<Vec2, 4> corner = q.corners();
        // The uvs assume that corners() goes round the quad from the uvMin corner. The six
        // vertices are two triangles sharing the diagonal from a to c.
        const UiVertex a{corner[0], q.uvMin, q.color};
        const UiVertex b{corner[1], {q.uvMax.x, q.uvMin.y}, q.color};
        const UiVertex c{corner[2], q.uvMax, q.color};
        const UiVertex d{corner[3], {q.uvMin.x, q.uvMax.y}, q.color};
        uiVertices_.insert(uiVertices_.end(), {a, b, c, a, c, d});
    }
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
    // The store is made anew only to grow. The draws that read the last frame's vertices took
    // them when they were made, so the next ones can be written over them in place.
    if (uiVertices_.size() > uiBufferVertices_) {
        // At least doubling keeps a slowly growing list from remaking the store each frame: from
        // 600 vertices, a need of 606 gives 1200 and a need of 3000 gives 3000.
        uiBufferVertices_ = std::max(uiVertices_.size(), uiBufferVertices_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiBufferVertices_ * sizeof(UiVertex)),
                     nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(uiVertices_.size() * sizeof(UiVertex)),
                    uiVertices_.data());
}

void GlRenderer::useUiRun(const UiRun& run, const UiRun* last) {
    const bool plain = run.fill == UiFill::Plain;
    // Filtered and texel-for-texel runs share one program, so it changes only between plain and
    // pictured runs.
    if (!last || plain != (last->fill == UiFill::Plain))
        (plain ? uiPlain_ : uiPicture_).program->use();
    if (!last || run.blend != last->blend) {
        if (run.blend)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
    }
    // A plain run leaves sampler and texture as they were. That does no harm, because each
    // pictured run binds both without looking at `last`.
    if (plain) return;
    glBindSampler(0, run.fill == UiFill::TexelForTexel ? pixelSampler_ : clampSampler_);
    glBindTexture(GL_TEXTURE_2D, run.texture);
}

void GlRenderer::drawUi(const std::vector<ui::UiQuad>& quads, int width, int height) {
    if (quads.empty() || width <= 0 || height <= 0) return;
    uploadUi(quads);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // The separate alpha factors keep an opaque target opaque: alpha 0.5 over 1 gives 0.5 + 1 x
    // 0.5 = 1, where the colour's factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    for (const UiProgram* ui : {&uiPicture_, &uiPlain_}) {
        ui->program->use();
        // The size goes to both programs up front, since a uniform set in one is not seen by the
        // other and either may be needed by the runs.
        glUniform2f(ui->screen, static_cast<float>(width), static_cast<float>(height));
    }
    glBindVertexArray(uiVertexArray_);
    // With no run before it, the first one sets program and blending whatever was left behind. The
    // pointer stays good because uiRuns_ does not change during the loop.
    const UiRun* last = nullptr;
    for (const UiRun& run : uiRuns_) {
        useUiRun(run, last);
        glDrawArrays(GL_TRIANGLES, run.firstVertex, run.vertexCount);
        last = &run;
    }
    glDisable(GL_BLEND);
}

}  // namespace render
