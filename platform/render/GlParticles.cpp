#include "render/GlParticles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "engine/Engine.h"
#include "engine/Transform.h"
#include "render/Drawables.h"
#include "render/GlProgram.h"

namespace render {

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

constexpr float kDegrees = 3.14159265f / 180.0f;

// The texture holds the dot in its left half and the square in its right one; each picture's
// coordinates stop half a texel short of the seam so filtering never reaches across it.
constexpr int kCell = 32;
constexpr float kHalfTexel = 0.5f / (2 * kCell);
constexpr Vec2 kDotMin{kHalfTexel, 2 * kHalfTexel};
constexpr Vec2 kDotMax{0.5f - kHalfTexel, 1.0f - 2 * kHalfTexel};
constexpr Vec2 kSquareMin{0.5f + kHalfTexel, 2 * kHalfTexel};
constexpr Vec2 kSquareMax{1.0f - kHalfTexel, 1.0f - 2 * kHalfTexel};

/// Particles nearer the eye than kNearest metres along the view are not drawn, and fade in over
/// the next kNearFade: one in front of the lens would otherwise fill the screen (and cost a
/// software rasteriser the whole screen's pixels).
constexpr float kNearest = 0.6f;
constexpr float kNearFade = 1.5f;

/// A tumbling square shows its edge now and then: its width swings between this share and
/// all of it as it turns.
constexpr float kNarrowest = 0.25f;

constexpr std::string_view kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec2 uFog;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    float fog = clamp((gl_Position.w - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    vColor = vec4(aColor.rgb, aColor.a * (1.0 - fog));
}
)";

// Fog fades particles out rather than tinting them, as it does sprites: added light must not
// brighten the haze.
constexpr std::string_view kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

std::uint8_t channel(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

/// Opacity of the atlas at texel (x, y) of a cell: the dot falls off smoothly from its centre;
/// the square is solid up to a one-texel rim.
float dotAlpha(int x, int y) {
    const Vec2 at{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
    const float edge = std::clamp(1.0f - glm::length(at / (kCell * 0.5f) - 1.0f), 0.0f, 1.0f);
    return edge * edge * (3.0f - 2.0f * edge);
}

float squareAlpha(int x, int y) {
    const bool rim = x == 0 || y == 0 || x == kCell - 1 || y == kCell - 1;
    return rim ? 0.5f : 1.0f;
}

}  // namespace

GlParticles::GlParticles(engine::Engine& engine)
    : engine_(engine), program_(std::make_unique<GlProgram>(kVertex, kFragment)) {
    program_->use();
    viewProjection_ = program_->uniform("uViewProjection");
    fog_ = program_->uniform("uFog");
    glUniform1i(program_->uniform("uTexture"), 0);
    makeAtlas();
    makeBuffers();
}

GlParticles::~GlParticles() {
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteTextures(1, &atlas_);
}

void GlParticles::makeAtlas() {
    std::vector<std::uint8_t> pixels;
    pixels.reserve(2 * kCell * kCell * 4);
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < 2 * kCell; ++x) {
            const float alpha = x < kCell ? dotAlpha(x, y) : squareAlpha(x - kCell, y);
            pixels.insert(pixels.end(), {255, 255, 255, channel(alpha)});
        }
    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2 * kCell, kCell, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void GlParticles::makeBuffers() {
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    constexpr auto kStride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
}

void GlParticles::draw(const glm::mat4& view, const glm::mat4& viewProjection, float fogStart,
                       float fogEnd) {
    drawCalls_ = 0;
    vertices_.clear();
    engine_.service<Drawables>().collect(systems_);
    if (systems_.empty()) return;
    // The rows of the view's turn are the camera's axes in the world.
    const Facing facing{{view[0][0], view[1][0], view[2][0]},
                        {view[0][1], view[1][1], view[2][1]},
                        {view[0][2], view[1][2], view[2][2]},
                        Vec3(glm::inverse(view)[3])};
    appendAll(ParticleSystem::Blend::Alpha, facing);
    const std::size_t alphaQuads = quadCount();
    appendAll(ParticleSystem::Blend::Additive, facing);
    if (vertices_.empty()) return;

    reserveIndices(quadCount());
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // A fresh store each frame lets the driver keep drawing from the last one meanwhile.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, 0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    program_->use();
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform2f(fog_, fogStart, fogEnd);

    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawRange(0, alphaQuads);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    drawRange(alphaQuads, quadCount() - alphaQuads);
    glBindVertexArray(0);
}

void GlParticles::drawRange(std::size_t firstQuad, std::size_t quads) {
    if (quads == 0) return;
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(firstQuad * 6 * sizeof(std::uint32_t)));
    ++drawCalls_;
}

void GlParticles::reserveIndices(std::size_t quads) {
    if (quads <= indexedQuads_) return;
    // Grown by half again, so a slowly rising count does not re-upload every frame.
    const std::size_t wanted = std::max(quads, indexedQuads_ + indexedQuads_ / 2);
    indices_.clear();
    indices_.reserve(wanted * 6);
    for (std::size_t q = 0; q < wanted; ++q) {
        const auto base = static_cast<std::uint32_t>(q * 4);
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    glBindVertexArray(vertexArray_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint32_t)), indices_.data(),
                 GL_STATIC_DRAW);
    indexedQuads_ = wanted;
}

void GlParticles::appendAll(ParticleSystem::Blend blend, const Facing& facing) {
    for (const ParticleSystem* system : systems_)
        if (system->blend == blend) append(*system, facing);
}

void GlParticles::append(const ParticleSystem& system, const Facing& facing) {
    const bool square = system.look == ParticleSystem::Look::Square;
    const Vec2 uvMin = square ? kSquareMin : kDotMin;
    const Vec2 uvMax = square ? kSquareMax : kDotMax;
    const glm::mat4 place = system.worldSpace ? glm::mat4(1.0f) : system.transform().localToWorld();
    const glm::mat3 turn(place);
    for (const ParticleSystem::Particle& p : system.particles()) {
        const Vec3 centre = Vec3(place * glm::vec4(p.position, 1.0f));
        const float depth = glm::dot(centre - facing.eye, facing.forward);
        if (depth < kNearest) continue;
        Color color = system.colorOf(p);
        color.a *= std::min(1.0f, (depth - kNearest) / kNearFade);
        const float half = system.sizeOf(p) * 0.5f;
        Vec3 a = facing.right * half;
        Vec3 b = facing.up * half;
        if (system.stretch > 0.0f) {
            // Along the motion as the camera sees it, longer the faster.
            const Vec3 velocity = turn * p.velocity;
            const Vec2 seen{glm::dot(velocity, facing.right), glm::dot(velocity, facing.up)};
            const float speed = glm::length(seen);
            if (speed > 1e-4f) {
                const Vec2 along = seen / speed;
                const float length = half + system.stretch * speed * 0.5f;
                a = (facing.right * along.x + facing.up * along.y) * length;
                b = (facing.up * along.x - facing.right * along.y) * half;
            }
        } else if (square) {
            // A paper square lies at its own turn; a round dot looks the same at any.
            const float c = std::cos(p.rotation * kDegrees);
            const float s = std::sin(p.rotation * kDegrees);
            const float tumble = std::abs(std::cos(p.rotation * 0.6f * kDegrees));
            const float width = p.spin != 0.0f ? kNarrowest + (1.0f - kNarrowest) * tumble : 1.0f;
            a = (facing.right * c + facing.up * s) * (half * width);
            b = (facing.up * c - facing.right * s) * half;
        }
        appendQuad(centre, a, b, uvMin, uvMax, color);
    }
}

void GlParticles::appendQuad(Vec3 centre, Vec3 a, Vec3 b, Vec2 uvMin, Vec2 uvMax, Color color) {
    const std::uint8_t r = channel(color.r);
    const std::uint8_t g = channel(color.g);
    const std::uint8_t bl = channel(color.b);
    const std::uint8_t al = channel(color.a);
    vertices_.push_back({centre - a - b, {uvMin.x, uvMin.y}, {r, g, bl, al}});
    vertices_.push_back({centre + a - b, {uvMax.x, uvMin.y}, {r, g, bl, al}});
    vertices_.push_back({centre + a + b, {uvMax.x, uvMax.y}, {r, g, bl, al}});
    vertices_.push_back({centre - a + b, {uvMin.x, uvMax.y}, {r, g, bl, al}});
}

}  // namespace render
