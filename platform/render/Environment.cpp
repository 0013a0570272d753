#include "render/Environment.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "render/Environments.h"

namespace render {

engine::Vec3 Environment::Look::sunDirection() const {
    const float length = glm::length(toSun);
    if (!(length > 1e-6f) || !std::isfinite(length)) return glm::normalize(Look{}.toSun);
    return toSun / length;
}

float Environment::Look::fogDistance() const {
    // Also catches not-a-number, which compares false.
    return fogEnd > kMinFogEnd ? fogEnd : kMinFogEnd;
}

void Environment::onCreate() {
    engine().service<Environments>().add(*this);
}

void Environment::reflect(engine::FieldVisitor& visitor) {
    visitor.field("zenith", look_.zenith);
    visitor.field("horizon", look_.horizon);
    visitor.field("belowHorizon", look_.belowHorizon);
    visitor.field("toSun", look_.toSun);
    visitor.field("sunColor", look_.sunColor);
    visitor.field("ambient", look_.ambient);
    visitor.field("diffuse", look_.diffuse);
    // Seen as the colour it draws with; it stays the horizon's (and follows it) unless a
    // visitor writes another. Read after the horizon, so a scene's horizon counts.
    const engine::Color fog = look_.fog();
    engine::Color visited = fog;
    visitor.field("fogColor", visited);
    if (visited != fog) look_.fogColor = visited;
    visitor.field("fogEnd", look_.fogEnd);
    visitor.field("sunSize", look_.sunSize);
    visitor.field("sunGlow", look_.sunGlow);
    visitor.field("cloudCover", look_.cloudCover);
    visitor.field("cloudColor", look_.cloudColor);
    visitor.field("stars", look_.stars);
}

}  // namespace render
