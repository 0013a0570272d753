#include "render/GlSky.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "render/GlProgram.h"
#include "render/GlShaders.h"

namespace render {

namespace {

using engine::Vec3;
using shaders::kSkyColumns;
using shaders::kSkyRows;

/// The texture unit of the sky's layer, beside the materials' (0).
constexpr int kUnit = 1;
constexpr int kTextureSize = 256;
constexpr float kPi = 3.14159265f;

std::string skySource(std::string_view body, bool sun) {
    std::string source = sun ? "#version 330 core\n#define SUN\n" : "#version 330 core\n";
    source += body;
    return source;
}

void setRgb(int location, engine::Color c) {
    glUniform3f(location, c.r, c.g, c.b);
}

int cellOf(float ndc, int cells) {
    const auto cell = static_cast<int>(std::floor((ndc + 1.0f) * 0.5f * static_cast<float>(cells)));
    return std::clamp(cell, 0, cells - 1);
}

}  // namespace

GlSky::GlSky() : plain_(makeKind(false)), sun_(makeKind(true)), pattern_(skyPattern(kTextureSize)) {
    // The core profile draws nothing without a vertex array, even one with no attributes.
    glGenVertexArrays(1, &vertexArray_);
    glGenTextures(1, &texture_);
    glActiveTexture(GL_TEXTURE0 + kUnit);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // The sky reads only the full size (textureLod 0), so it has no smaller levels: building
    // them would cost a software driver a compile before the first frame.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glActiveTexture(GL_TEXTURE0);
    makeLayer(layer_);
}

GlSky::~GlSky() {
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteTextures(1, &texture_);
}

GlSky::Kind GlSky::makeKind(bool sun) {
    auto program = std::make_unique<GlProgram>(skySource(shaders::kSkyVertex, sun),
                                               skySource(shaders::kSkyFragment, sun));
    const GlProgram& p = *program;
    const Uniforms u{p.uniform("uInverse"), p.uniform("uZenith"), p.uniform("uHorizon"),
                     p.uniform("uBelow"),   p.uniform("uToSun"),  p.uniform("uSunColor"),
                     p.uniform("uSun")};
    p.use();
    glUniform1i(p.uniform("uLayer"), kUnit);
    return {std::move(program), u};
}

void GlSky::makeLayer(const SkyLayerLook& look) {
    const std::vector<std::uint8_t> texels = skyLayer(pattern_, look);
    glActiveTexture(GL_TEXTURE0 + kUnit);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSize, kTextureSize, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texels.data());
    glActiveTexture(GL_TEXTURE0);
    layer_ = look;
}

void GlSky::useLook(const Environment::Look& look) {
    const SkyLayerLook layer{look.cloudCover, look.cloudColor, look.stars};
    if (!(layer == layer_)) makeLayer(layer);
    toSun_ = look.sunDirection();
    // The disc's edge is soft over a tenth of its radius either side: a ramp in the cosine of
    // the angle to the sun, from its start over its length (a size of 0 leaves it unreached).
    const float radius = glm::radians(std::max(look.sunSize, 0.0f));
    const float outer = std::cos(radius * 1.1f);
    const float inner = std::cos(radius * 0.9f);
    discRadius_ = radius * 1.1f;
    for (const Kind* kind : {&plain_, &sun_}) {
        const Uniforms& u = kind->uniforms;
        kind->program->use();
        setRgb(u.zenith, look.zenith);
        setRgb(u.horizon, look.horizon);
        setRgb(u.below, look.belowHorizon);
        glUniform3f(u.toSun, toSun_.x, toSun_.y, toSun_.z);
        setRgb(u.sunColor, look.sunColor);
        glUniform3f(u.sun, radius > 0.0f ? outer : 2.0f, 1.0f / std::max(inner - outer, 1e-7f),
                    std::max(look.sunGlow, 0.0f));
    }
}

void GlSky::draw(const glm::mat4& view, const glm::mat4& projection) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0 + kUnit);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vertexArray_);
    // Only the camera's turn matters for a direction, not where it stands.
    const glm::mat4 turn = projection * glm::mat4(glm::mat3(view));
    const glm::mat4 inverse = glm::inverse(turn);
    plain_.program->use();
    glUniformMatrix4fv(plain_.uniforms.inverse, 1, GL_FALSE, glm::value_ptr(inverse));
    glDrawArrays(GL_TRIANGLES, 0, shaders::kSkyVertices);

    sunRuns(turn, toSun_, discRadius_, runs_);
    if (runs_.empty()) return;
    sun_.program->use();
    glUniformMatrix4fv(sun_.uniforms.inverse, 1, GL_FALSE, glm::value_ptr(inverse));
    for (const Run& run : runs_) glDrawArrays(GL_TRIANGLES, run.first, run.count);
}

void GlSky::sunRuns(const glm::mat4& turn, Vec3 toSun, float radius, std::vector<Run>& runs) {
    runs.clear();
    if (radius <= 0.0f) return;
    // An octagon round the disc on the plane that touches the sky's sphere at the sun, wide
    // enough to hold the circle: its corners' bounds on screen hold the disc's.
    const Vec3 across = std::abs(toSun.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    const Vec3 side = glm::normalize(glm::cross(toSun, across));
    const Vec3 other = glm::cross(toSun, side);
    const float spread = std::tan(radius) / std::cos(kPi / 8.0f);
    glm::vec2 low{std::numeric_limits<float>::max()};
    glm::vec2 high{-std::numeric_limits<float>::max()};
    for (int k = 0; k < 8; ++k) {
        const float angle = static_cast<float>(k) * kPi / 4.0f;
        const Vec3 corner = toSun + (side * std::cos(angle) + other * std::sin(angle)) * spread;
        const glm::vec4 clip = turn * glm::vec4(corner, 1.0f);
        // Part of the disc beside or behind the camera: far out of any field of view.
        if (clip.w <= 1e-6f) return;
        const glm::vec2 seen = glm::vec2(clip) / clip.w;
        low = glm::min(low, seen);
        high = glm::max(high, seen);
    }
    if (high.x < -1.0f || low.x > 1.0f || high.y < -1.0f || low.y > 1.0f) return;
    const int left = cellOf(low.x, kSkyColumns);
    const int right = cellOf(high.x, kSkyColumns);
    for (int row = cellOf(low.y, kSkyRows); row <= cellOf(high.y, kSkyRows); ++row)
        runs.push_back({(row * kSkyColumns + left) * 6, (right - left + 1) * 6});
}

}  // namespace render
