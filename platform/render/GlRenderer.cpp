#include "render/GlRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/Engine.h"
#include "render/BlobShadow.h"
#include "render/Cameras.h"
#include "render/Drawables.h"
#include "render/Environments.h"
#include "render/GlMeshes.h"
#include "render/GlModels.h"
#include "render/GlParticles.h"
#include "render/GlProgram.h"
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

/// What a world without an Environment is drawn under.
constexpr Environment::Look kDefaultLook{};

/// Fog is full at the environment's fog end or just before the far plane, whichever is nearer,
/// and clear up to kFogStartShare of that distance.
constexpr float kFogStartShare = 0.25f;

/// Blob shadows: opacity on the ground, the share of it kept at kShadowFadeHeight metres above
/// the ground and higher, and the lift above the ground against depth fighting.
constexpr float kShadowOpacity = 0.55f;
constexpr float kShadowKeptHigh = 0.35f;
constexpr float kShadowFadeHeight = 12.0f;
constexpr float kShadowLift = 0.02f;
constexpr int kShadowTextureSize = 64;

// The sky lies at the far plane, drawn after the world where nothing nearer was: the depth test
// spares the pixels the world covers. Its colours are worked out on a grid of screen cells and
// blended across each cell, so a pixel of sky costs no more than a plain fill.
constexpr int kSkyColumns = 8;
constexpr int kSkyRows = 32;
constexpr int kSkyVertices = kSkyColumns * kSkyRows * 6;

constexpr std::string_view kSkyVertex = R"(#version 330 core
uniform mat4 uInverse;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uBelow;
const int kColumns = 8;
const int kRows = 32;
const ivec2 kCorners[6] = ivec2[6](ivec2(0, 0), ivec2(1, 0), ivec2(1, 1),
                                   ivec2(0, 0), ivec2(1, 1), ivec2(0, 1));
noperspective out vec3 vColor;
void main() {
    int cell = gl_VertexID / 6;
    ivec2 corner = ivec2(cell % kColumns, cell / kColumns) + kCorners[gl_VertexID % 6];
    vec2 p = vec2(corner) / vec2(kColumns, kRows) * 2.0 - 1.0;
    vec4 far = uInverse * vec4(p, 1.0, 1.0);
    vec3 direction = far.xyz / far.w;
    float up = direction.y * inversesqrt(dot(direction, direction));
    vColor = up >= 0.0 ? mix(uHorizon, uZenith, sqrt(up))
                       : mix(uHorizon, uBelow, clamp(-up * 3.0, 0.0, 1.0));
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr std::string_view kSkyFragment = R"(#version 330 core
noperspective in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

// Lit per vertex: the world is mostly flat faces, where that is exact, and a software
// rasteriser pays for every operation per pixel. Fog follows the distance along the view
// (clip w), which interpolates exactly across a triangle however large.
constexpr std::string_view kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec2 uUvOffset;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform float uAmbient;
uniform float uDiffuse;
uniform vec2 uFog;
out vec3 vLight;
out float vFog;
out vec2 vUv;
invariant gl_Position;
void main() {
    vec3 n = uNormalMatrix * aNormal;
    float len = length(n);
    n = len > 1e-6 ? n / len : vec3(0.0, 1.0, 0.0);
    vLight = uAmbient + uSunColor * (uDiffuse * max(dot(n, uToSun), 0.0));
    vUv = aUv + uUvOffset;
    gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
    vFog = (gl_Position.w - uFog.x) / (uFog.y - uFog.x);
}
)";

constexpr std::string_view kLitFragment = R"(#version 330 core
in vec3 vLight;
in float vFog;
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 base = uColor * texture(uTexture, vUv);
    fragColor = vec4(mix(base.rgb * vLight, uFogColor, clamp(vFog, 0.0, 1.0)), base.a);
}
)";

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
    const glm::mat3 cofactor(glm::cross(m[1], m[2]), glm::cross(m[2], m[0]),
                             glm::cross(m[0], m[1]));
    return glm::determinant(m) < 0.0f ? -cofactor : cofactor;
}

/// Wrapping the offset on the CPU keeps texture coordinates small: a scroll that has run for
/// an hour would otherwise lose the precision of its fraction.
Vec2 wrapped(Vec2 offset) {
    return offset - glm::floor(offset);
}

/// The far plane of a perspective projection made by glm::perspectiveLH_NO.
float farPlaneOf(const glm::mat4& projection) {
    return -projection[3][2] / (projection[2][2] - 1.0f);
}

}  // namespace

GlRenderer::GlRenderer(engine::Engine& engine)
    : engine_(engine),
      meshes_(std::make_unique<GlMeshes>()),
      models_(std::make_unique<GlModels>()),
      textures_(std::make_unique<GlTextures>()),
      sky_(std::make_unique<GlProgram>(kSkyVertex, kSkyFragment)),
      lit_(std::make_unique<GlProgram>(kLitVertex, kLitFragment)),
      flat_(std::make_unique<GlProgram>(kFlatVertex, kFlatFragment)),
      ui_(std::make_unique<GlProgram>(kUiVertex, kUiFragment)),
      particles_(std::make_unique<GlParticles>(engine)) {
    makeGeometry();
    makeSamplers();
    makeShadowTexture();
    setConstantUniforms();
}

GlRenderer::~GlRenderer() {
    glDeleteVertexArrays(1, &emptyVertexArray_);
    glDeleteVertexArrays(1, &quadVertexArray_);
    glDeleteVertexArrays(1, &uiVertexArray_);
    glDeleteBuffers(1, &quadBuffer_);
    glDeleteBuffers(1, &uiBuffer_);
    glDeleteSamplers(1, &repeatSampler_);
    glDeleteSamplers(1, &clampSampler_);
    glDeleteTextures(1, &shadowTexture_);
}

void GlRenderer::makeGeometry() {
    // The core profile draws nothing without a vertex array, even one with no attributes.
    glGenVertexArrays(1, &emptyVertexArray_);

    constexpr std::array<float, 8> kCorners{0, 0, 1, 0, 1, 1, 0, 1};
    glGenVertexArrays(1, &quadVertexArray_);
    glGenBuffers(1, &quadBuffer_);
    glBindVertexArray(quadVertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kCorners), kCorners.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    glGenVertexArrays(1, &uiVertexArray_);
    glGenBuffers(1, &uiBuffer_);
    glBindVertexArray(uiVertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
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

void GlRenderer::makeSamplers() {
    glGenSamplers(1, &repeatSampler_);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Sprites and the UI show a picture once: clamping keeps the far edge from bleeding in.
    glGenSamplers(1, &clampSampler_);
    glSamplerParameteri(clampSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(clampSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(clampSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(clampSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void GlRenderer::makeShadowTexture() {
    std::vector<std::uint8_t> pixels;
    pixels.reserve(kShadowTextureSize * kShadowTextureSize * 4);
    constexpr float kHalf = kShadowTextureSize * 0.5f;
    for (int y = 0; y < kShadowTextureSize; ++y) {
        for (int x = 0; x < kShadowTextureSize; ++x) {
            const Vec2 texel{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            const float r = glm::length(texel / kHalf - 1.0f);
            const float edge = glm::clamp(1.0f - r, 0.0f, 1.0f);
            const float alpha = edge * edge * (3.0f - 2.0f * edge);
            pixels.insert(pixels.end(), {255, 255, 255, static_cast<std::uint8_t>(alpha * 255)});
        }
    }
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kShadowTextureSize, kShadowTextureSize, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels.data());
}

void GlRenderer::setConstantUniforms() {
    skyUniforms_ = {sky_->uniform("uInverse"), sky_->uniform("uZenith"), sky_->uniform("uHorizon"),
                    sky_->uniform("uBelow")};

    lit_->use();
    litUniforms_ = {lit_->uniform("uModel"),          lit_->uniform("uNormalMatrix"),
                    lit_->uniform("uViewProjection"), lit_->uniform("uUvOffset"),
                    lit_->uniform("uColor"),          lit_->uniform("uFog"),
                    lit_->uniform("uToSun"),          lit_->uniform("uSunColor"),
                    lit_->uniform("uAmbient"),        lit_->uniform("uDiffuse"),
                    lit_->uniform("uFogColor")};
    glUniform1i(lit_->uniform("uTexture"), 0);

    flat_->use();
    flatUniforms_ = {flat_->uniform("uModel"), flat_->uniform("uViewProjection"),
                     flat_->uniform("uUvMin"), flat_->uniform("uUvMax"),
                     flat_->uniform("uColor"), flat_->uniform("uFog")};
    glUniform1i(flat_->uniform("uTexture"), 0);

    ui_->use();
    uiScreen_ = ui_->uniform("uScreen");
    glUniform1i(ui_->uniform("uTexture"), 0);
}

void GlRenderer::draw(int width, int height) {
    if (width <= 0 || height <= 0) return;
    textures_->dropDead();
    models_->dropDead();
    const Environment* environment = engine_.service<Environments>().current();
    const Environment::Look& look = environment ? environment->look() : kDefaultLook;
    useLook(look);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(look.horizon.r, look.horizon.g, look.horizon.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0);

    const std::optional<Cameras::View> view = engine_.service<Cameras>().view(width, height);
    if (!view) {
        // No camera: the sky as a level camera would see it, horizon across the middle.
        const float aspect = static_cast<float>(width) / static_cast<float>(height);
        drawSky(glm::mat4(1.0f), glm::perspectiveLH_NO(glm::radians(60.0f), aspect, 0.3f, 1000.0f));
        return;
    }
    const float fogEnd = std::min(look.fogDistance(), farPlaneOf(view->projection) * 0.98f);
    const Frame frame{view->projection * view->view, fogEnd * kFogStartShare, fogEnd};
    drawMeshes(frame);
    drawModels();
    drawSky(view->view, view->projection);
    drawShadows(frame);
    drawSprites(frame);
    particles_->draw(view->view, frame.viewProjection, frame.fogStart, frame.fogEnd);
}

void GlRenderer::useLook(const Environment::Look& look) {
    sky_->use();
    setRgb(skyUniforms_.zenith, look.zenith);
    setRgb(skyUniforms_.horizon, look.horizon);
    setRgb(skyUniforms_.below, look.belowHorizon);
    lit_->use();
    setVec3(litUniforms_.toSun, look.sunDirection());
    setRgb(litUniforms_.sunColor, look.sunColor);
    glUniform1f(litUniforms_.ambient, look.ambient);
    glUniform1f(litUniforms_.diffuse, look.diffuse);
    setRgb(litUniforms_.fogColor, look.fog());
}

void GlRenderer::drawSky(const glm::mat4& view, const glm::mat4& projection) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    sky_->use();
    // Only the camera's turn matters for a direction, not where it stands.
    setMatrix(skyUniforms_.inverse, glm::inverse(projection * glm::mat4(glm::mat3(view))));
    glBindVertexArray(emptyVertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, kSkyVertices);
}

void GlRenderer::drawMeshes(const Frame& frame) {
    glEnable(GL_DEPTH_TEST);
    // A renderer's later materials draw the same triangles again, over the earlier ones.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindSampler(0, repeatSampler_);
    lit_->use();
    setMatrix(litUniforms_.viewProjection, frame.viewProjection);
    glUniform2f(litUniforms_.fog, frame.fogStart, frame.fogEnd);

    bool mirrored = false;
    unsigned int vertexArray = 0;
    engine_.service<Drawables>().collect(meshList_);
    for (MeshRenderer* renderer : meshList_) drawMesh(*renderer, mirrored, vertexArray);
    glFrontFace(GL_CCW);
}

void GlRenderer::drawMesh(MeshRenderer& renderer, bool& mirrored, unsigned int& vertexArray) {
    const MeshRenderer::Materials& materials = renderer.drawnMaterials();
    if (std::none_of(materials.begin(), materials.end(), [](const auto& m) { return m; })) return;
    const GlMesh& mesh = meshes_->get(renderer.mesh());
    if (mesh.indexCount == 0) return;

    const glm::mat4 model = renderer.transform().localToWorld();
    const glm::mat3 linear(model);
    setMatrix(litUniforms_.model, model);
    const glm::mat3 normals = normalMatrix(linear);
    glUniformMatrix3fv(litUniforms_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normals));
    // A mirroring scale turns the triangles' winding round on screen.
    const bool mirror = glm::determinant(linear) < 0.0f;
    if (mirror != mirrored) glFrontFace(mirror ? GL_CW : GL_CCW);
    mirrored = mirror;
    if (mesh.vertexArray != vertexArray) glBindVertexArray(mesh.vertexArray);
    vertexArray = mesh.vertexArray;

    for (const std::shared_ptr<Material>& material : materials) {
        if (!material) continue;
        const GlTexture texture = textures_->get(material->texture(), Mipmaps::Built);
        const engine::Color color = material->color();
        const bool blend = texture.translucent || color.a < 1.0f;
        if (blend) glEnable(GL_BLEND);
        setColor(litUniforms_.color, color);
        const Vec2 offset = wrapped(material->mainTextureOffset());
        glUniform2f(litUniforms_.uvOffset, offset.x, offset.y);
        glBindTexture(GL_TEXTURE_2D, texture.id);
        glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
        if (blend) glDisable(GL_BLEND);
    }
}

void GlRenderer::drawModels() {
    engine_.service<Drawables>().collect(modelList_);
    bool mirrored = false;
    for (const ModelRenderer* renderer : modelList_) drawModel(*renderer, mirrored);
    glFrontFace(GL_CCW);
}

void GlRenderer::drawModel(const ModelRenderer& renderer, bool& mirrored) {
    const std::shared_ptr<Model>& model = renderer.model();
    if (!model) return;
    const std::vector<GlMesh>& meshes = models_->get(model);

    const glm::mat4 transform = renderer.transform().localToWorld();
    const glm::mat3 linear(transform);
    setMatrix(litUniforms_.model, transform);
    const glm::mat3 normals = normalMatrix(linear);
    glUniformMatrix3fv(litUniforms_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normals));
    // A mirroring scale turns the triangles' winding round on screen.
    const bool mirror = glm::determinant(linear) < 0.0f;
    if (mirror != mirrored) glFrontFace(mirror ? GL_CW : GL_CCW);
    mirrored = mirror;
    glUniform2f(litUniforms_.uvOffset, 0.0f, 0.0f);

    const std::vector<ModelPrimitive>& primitives = model->primitives();
    for (std::size_t i = 0; i < primitives.size(); ++i) {
        const ModelPrimitive& primitive = primitives[i];
        const GlTexture texture = textures_->get(primitive.material->texture());
        const bool blend = primitive.alphaMode != AlphaMode::Opaque;
        if (blend) glEnable(GL_BLEND);
        setColor(litUniforms_.color, primitive.material->color());
        glBindTexture(GL_TEXTURE_2D, texture.id);
        glBindVertexArray(meshes[i].vertexArray);
        glDrawElements(GL_TRIANGLES, meshes[i].indexCount, GL_UNSIGNED_INT, nullptr);
        if (blend) glDisable(GL_BLEND);
    }
}

void GlRenderer::useFlat(const Frame& frame) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBindSampler(0, clampSampler_);
    flat_->use();
    setMatrix(flatUniforms_.viewProjection, frame.viewProjection);
    glUniform2f(flatUniforms_.fog, frame.fogStart, frame.fogEnd);
    glBindVertexArray(quadVertexArray_);
}

void GlRenderer::drawShadows(const Frame& frame) {
    engine_.service<Drawables>().collect(shadowList_);
    if (!probe_ || shadowList_.empty()) return;
    useFlat(frame);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    glUniform2f(flatUniforms_.uvMin, 0.0f, 0.0f);
    glUniform2f(flatUniforms_.uvMax, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    for (const BlobShadow* shadow : shadowList_) drawShadow(*shadow);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderer::drawShadow(const BlobShadow& shadow) {
    const Vec3 from = shadow.transform().position();
    const std::optional<float> ground = probe_(from);
    if (!ground) return;
    // The ellipse lies flat and turns with the object's heading, whatever its pitch and roll.
    const Vec3 forward = shadow.transform().forward();
    const Vec2 flat{forward.x, forward.z};
    const Vec2 heading = glm::length(flat) > 1e-6f ? glm::normalize(flat) : Vec2{0.0f, 1.0f};
    const Vec3 along{heading.x, 0.0f, heading.y};
    const Vec3 across{heading.y, 0.0f, -heading.x};
    const Vec2 size = glm::max(shadow.size(), Vec2{0.0f});
    glm::mat4 model(1.0f);
    model[0] = glm::vec4(across * size.x, 0.0f);
    model[1] = glm::vec4(along * size.y, 0.0f);
    model[2] = glm::vec4(0.0f, 1.0f, 0.0f, 0.0f);
    model[3] = glm::vec4(from.x, *ground + kShadowLift, from.z, 1.0f);
    setMatrix(flatUniforms_.model, glm::translate(model, Vec3{-0.5f, -0.5f, 0.0f}));

    const float height = glm::clamp((from.y - *ground) / kShadowFadeHeight, 0.0f, 1.0f);
    const float opacity = kShadowOpacity * glm::mix(1.0f, kShadowKeptHigh, height);
    setColor(flatUniforms_.color, {0.0f, 0.0f, 0.0f, opacity});
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

void GlRenderer::drawSprites(const Frame& frame) {
    engine_.service<Drawables>().collect(spriteList_);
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
    const Vec2 size = rect.size() / sprite->pixelsPerUnit();
    const Vec2 corner = -sprite->pivot() * size;
    glm::mat4 model = glm::translate(renderer.transform().localToWorld(), Vec3{corner, 0.0f});
    model = glm::scale(model, Vec3{size, 1.0f});
    setMatrix(flatUniforms_.model, model);
    const Vec2 pictureSize{static_cast<float>(picture.width()),
                           static_cast<float>(picture.height())};
    const Vec2 uvMin = rect.min() / pictureSize;
    const Vec2 uvMax = rect.max() / pictureSize;
    glUniform2f(flatUniforms_.uvMin, uvMin.x, uvMin.y);
    glUniform2f(flatUniforms_.uvMax, uvMax.x, uvMax.y);
    setColor(flatUniforms_.color, renderer.color());
    glBindTexture(GL_TEXTURE_2D, textures_->get(sprite->picture()).id);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

void GlRenderer::uploadUi(const std::vector<ui::UiQuad>& quads) {
    uiVertices_.clear();
    for (const ui::UiQuad& q : quads) {
        const std::array<Vec2, 4> corner = q.corners();
        const UiVertex a{corner[0], q.uvMin, q.color};
        const UiVertex b{corner[1], {q.uvMax.x, q.uvMin.y}, q.color};
        const UiVertex c{corner[2], q.uvMax, q.color};
        const UiVertex d{corner[3], {q.uvMin.x, q.uvMax.y}, q.color};
        uiVertices_.insert(uiVertices_.end(), {a, b, c, a, c, d});
    }
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
    // A fresh store each frame lets the driver keep drawing from the last one meanwhile.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices_.size() * sizeof(UiVertex)),
                 uiVertices_.data(), GL_STREAM_DRAW);
}

void GlRenderer::drawUi(const std::vector<ui::UiQuad>& quads, int width, int height) {
    if (quads.empty() || width <= 0 || height <= 0) return;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, clampSampler_);
    ui_->use();
    glUniform2f(uiScreen_, static_cast<float>(width), static_cast<float>(height));
    glBindVertexArray(uiVertexArray_);
    uploadUi(quads);

    // Consecutive quads of one picture go in one draw.
    std::size_t runStart = 0;
    unsigned int runTexture = textures_->get(quads.front().picture).id;
    for (std::size_t i = 1; i <= quads.size(); ++i) {
        const unsigned int texture = i < quads.size() ? textures_->get(quads[i].picture).id : 0;
        if (i < quads.size() && texture == runTexture) continue;
        glBindTexture(GL_TEXTURE_2D, runTexture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(runStart * 6),
                     static_cast<GLsizei>((i - runStart) * 6));
        runStart = i;
        runTexture = texture;
    }
    glDisable(GL_BLEND);
}

}  // namespace render
