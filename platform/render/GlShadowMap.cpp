#include "render/GlShadowMap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "render/GlProgram.h"

namespace render {

namespace {

/// Casters this far beyond the box toward the sun (world units) still shade it: a pillar or a
/// ramp above the view.
constexpr float kCasterReach = 120.0f;

constexpr std::string_view kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightModel;
void main() {
    gl_Position = uLightModel * vec4(aPosition, 1.0);
}
)";

constexpr std::string_view kDepthFragment = R"(#version 330 core
void main() {
}
)";

glm::vec3 unproject(const glm::mat4& inverse, float x, float y, float z) {
    const glm::vec4 p = inverse * glm::vec4(x, y, z, 1.0f);
    return glm::vec3(p) / p.w;
}

/// The near and far planes of a projection made by glm::perspectiveLH_NO.
std::array<float, 2> planesOf(const glm::mat4& projection) {
    return {-projection[3][2] / (projection[2][2] + 1.0f),
            -projection[3][2] / (projection[2][2] - 1.0f)};
}

}  // namespace

GlShadowMap::GlShadowMap(int size, float distance)
    : size_(size),
      distance_(distance),
      program_(std::make_unique<GlProgram>(kDepthVertex, kDepthFragment)),
      lightModel_(program_->uniform("uLightModel")) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size_, size_, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Compared in hardware with linear filtering: each lookup is a 2 x 2 soft edge for free.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // Outside the box nothing is shadowed: the border is the farthest depth.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    constexpr std::array<float, 4> kFar{1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, kFar.data());

    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

GlShadowMap::~GlShadowMap() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &texture_);
}

GlShadowMap::Fit GlShadowMap::fit(const glm::mat4& view, const glm::mat4& projection,
                                  engine::Vec3 toSun, float distance, int size) {
    const glm::mat4 inverse = glm::inverse(projection * view);
    const auto [nearPlane, farPlane] = planesOf(projection);
    const float share = std::clamp((distance - nearPlane) / (farPlane - nearPlane), 0.0f, 1.0f);
    std::array<glm::vec3, 8> corners{};
    for (int i = 0; i < 4; ++i) {
        const float x = (i & 1) ? 1.0f : -1.0f;
        const float y = (i & 2) ? 1.0f : -1.0f;
        const glm::vec3 a = unproject(inverse, x, y, -1.0f);
        corners[static_cast<std::size_t>(i)] = a;
        corners[static_cast<std::size_t>(i + 4)] = a + (unproject(inverse, x, y, 1.0f) - a) * share;
    }
    // A sphere round the slice of the view: its centre stays on the view's axis and its radius
    // is the same whichever way the camera turns (rounded up to a metre against rounding noise).
    glm::vec3 centre(0.0f);
    for (const glm::vec3& c : corners) centre += c / 8.0f;
    float radius = 0.0f;
    for (const glm::vec3& c : corners) radius = std::max(radius, glm::length(c - centre));
    radius = std::ceil(radius);

    const glm::vec3 up = std::abs(toSun.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 lightView = glm::lookAtRH(glm::vec3(0.0f), -toSun, up);
    glm::vec3 middle = glm::vec3(lightView * glm::vec4(centre, 1.0f));
    const float texel = 2.0f * radius / static_cast<float>(size);
    middle.x = std::floor(middle.x / texel) * texel;
    middle.y = std::floor(middle.y / texel) * texel;
    const glm::mat4 lightProjection =
        glm::orthoRH_NO(middle.x - radius, middle.x + radius, middle.y - radius, middle.y + radius,
                        -middle.z - radius - kCasterReach, -middle.z + radius);
    const glm::mat4 clip = lightProjection * lightView;
    const glm::mat4 toTexture =
        glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)), glm::vec3(0.5f));
    return {clip, toTexture * clip, texel};
}

void GlShadowMap::begin(const glm::mat4& view, const glm::mat4& projection, engine::Vec3 toSun) {
    fit_ = fit(view, projection, toSun, distance_, size_);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, size_, size_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Both faces cast, so open shapes (a plane, a loop's band) shade too; the slope offset keeps
    // lit faces from shadowing themselves.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    program_->use();
    boundVertexArray_ = 0;
}

void GlShadowMap::cast(const glm::mat4& model, unsigned int vertexArray, int indexCount) {
    const glm::mat4 lightModel = fit_.clip * model;
    glUniformMatrix4fv(lightModel_, 1, GL_FALSE, glm::value_ptr(lightModel));
    if (vertexArray != boundVertexArray_) glBindVertexArray(vertexArray);
    boundVertexArray_ = vertexArray;
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
}

void GlShadowMap::end() {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer_));
}

}  // namespace render
