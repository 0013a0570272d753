#include "render/GlShadows.h"

#include <algorithm>

#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "render/GlProgram.h"
#include "render/GlShaders.h"

namespace render {

namespace {

using engine::Vec3;

/// A sun this close to grazing the ground would stretch a shadow without end: it casts none.
constexpr float kMinSunOnGround = 0.15f;
/// The ray starts this far back toward the sun from the caster's place, so a caster whose place
/// sits on its ground (a wheel's lowest point, a car's floor) still finds it.
constexpr float kStartBack = 0.5f;
/// How far above the ground the shadow lies, with the polygon offset, against fighting its depth.
constexpr float kLift = 0.02f;
constexpr float kFadeShare = 0.2f;

}  // namespace

GlShadows::GlShadows()
    : program_(std::make_unique<GlProgram>(shaders::kShadowVertex, shaders::kShadowFragment)),
      model_(program_->uniform("uModel")),
      viewProjection_(program_->uniform("uViewProjection")),
      fog_(program_->uniform("uFog")),
      shade_(program_->uniform("uShade")) {}

GlShadows::~GlShadows() = default;

glm::mat4 GlShadows::flattening(const Ground& ground, Vec3 toSun, float lift) {
    const Vec3 n = glm::normalize(ground.normal);
    const float facing = glm::dot(n, toSun);
    if (facing < kMinSunOnGround) return glm::mat4(1.0f);
    // x - toSun * (n.(x - p)) / (n.toSun), with p the ground's point lifted off it.
    const float offset = glm::dot(n, ground.point + n * lift);
    glm::mat4 m(1.0f);
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row) m[column][row] -= toSun[row] * n[column] / facing;
    for (int row = 0; row < 3; ++row) m[3][row] = toSun[row] * offset / facing;
    return m;
}

Vec3 GlShadows::shadeOf(const Environment::Look& look, Vec3 normal, float strength) {
    const float facing = std::max(glm::dot(glm::normalize(normal), look.sunDirection()), 0.0f);
    const Vec3 sunColor{look.sunColor.r, look.sunColor.g, look.sunColor.b};
    const Vec3 lit = Vec3{look.ambient} + sunColor * (look.diffuse * facing);
    Vec3 left{1.0f};
    for (int i = 0; i < 3; ++i)
        if (lit[i] > 0.0f) left[i] = std::clamp(look.ambient / lit[i], 0.0f, 1.0f);
    return glm::mix(Vec3{1.0f}, left, std::clamp(strength, 0.0f, 1.0f));
}

std::optional<GlShadows::Cast> GlShadows::castOf(Vec3 origin, float fromEye,
                                                 const Environment::Look& look) const {
    if (!probe_ || fromEye >= kDistance) return std::nullopt;
    const Vec3 toSun = look.sunDirection();
    const std::optional<Ground> ground =
        probe_(origin + toSun * kStartBack, origin - toSun * kReach);
    if (!ground) return std::nullopt;
    const Vec3 normal = glm::normalize(ground->normal);
    if (glm::dot(normal, toSun) < kMinSunOnGround) return std::nullopt;
    const float height = glm::dot(origin - ground->point, normal);
    const float fadeLength = kDistance * kFadeShare;
    const float strength = std::clamp(1.0f - height / kFadeHeight, 0.0f, 1.0f) *
                           std::clamp((kDistance - fromEye) / fadeLength, 0.0f, 1.0f);
    if (strength <= 0.0f) return std::nullopt;
    return Cast{flattening(*ground, toSun, kLift), shadeOf(look, ground->normal, strength)};
}

void GlShadows::begin(const glm::mat4& viewProjection, float fogStart, float fogEnd) {
    program_->use();
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform2f(fog_, fogStart, fogEnd);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    // Flattening turns some triangles over: both sides are drawn.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    // The first shadow triangle over a pixel marks it; the others leave it as it is.
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    glStencilFunc(GL_EQUAL, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
}

void GlShadows::draw(const Cast& cast, const glm::mat4& model, unsigned int vertexArray,
                     int indexCount) {
    glUniformMatrix4fv(model_, 1, GL_FALSE, glm::value_ptr(cast.flattening * model));
    glUniform3f(shade_, cast.shade.x, cast.shade.y, cast.shade.z);
    glBindVertexArray(vertexArray);
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
}

void GlShadows::end() {
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
}

}  // namespace render
