/*
 * Simulates particles on the CPU, one step per onUpdate: age moves the live ones and removes the
 * dead, then emitScheduled works out how many the burst and rate owe. Scheduled and requested
 * particles both end in spawn, which enforces the cap and draws shape, speed, life, colour and
 * spin from random_. Play reseeds that generator, so the order of draws is part of the result:
 * adding, removing or reordering one changes the picture a seed gives. Positions and velocities
 * are kept in world or object space depending on worldSpace.
 */
#include "render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "engine/Transform.h"
#include "render/Drawables.h"

namespace render {

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

// Turns degrees into the radians that std::cos and std::sin take.
constexpr float kDegrees = 3.14159265f / 180.0f;
/// A looping cycle shorter than this would emit its burst over and over in one frame.
constexpr float kShortestCycle = 0.05f;

/// Two unit vectors at right angles to `axis` (of unit length) and to each other.
void basisAround(Vec3 axis, Vec3& a, Vec3& b) {
    // The helper axis must not be nearly parallel to `axis`, or the cross product shrinks towards
    // zero and cannot be normalised. An axis of (0, 1, 0) therefore takes X.
    const Vec3 other = std::abs(axis.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    a = glm::normalize(glm::cross(axis, other));
    // Needs no normalising: `axis` and `a` are unit vectors at right angles.
    b = glm::cross(axis, a);
}

Vec3 unitOr(Vec3 v, Vec3 fallback) {
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : fallback;
}

}  // namespace

void ParticleSystem::onCreate() {
    engine().service<Drawables>().add(*this);
    // A negative maxParticles counts as 0; cast directly to size_t it would become a huge number.
    particles_.reserve(static_cast<std::size_t>(std::max(maxParticles, 0)));
}

void ParticleSystem::onEnable() {
    if (playOnEnable) Play();
}

// Clears everything at once, unlike Stop. Enabling again emits only if playOnEnable is set or Play
// is called.
void ParticleSystem::onDisable() {
    emitting_ = false;
    particles_.clear();
}

void ParticleSystem::Play() {
    particles_.clear();
    random_.reseed(static_cast<std::uint64_t>(seed));
    emitting_ = true;
    clock_ = 0.0f;
    cycle_ = 0.0f;
    owed_ = 0.0f;
    // The burst is only marked here; emitScheduled sends it in the first step that reaches
    // startDelay.
    burstDue_ = true;
}

void ParticleSystem::Stop() {
    emitting_ = false;
}

// Ageing comes first, so the dead free their places under maxParticles before new ones are added,
// and newborns end the step at age 0.
void ParticleSystem::onUpdate() {
    const auto seconds = static_cast<float>(engine().gameFrameTime());
    age(seconds);
    emitScheduled(seconds);
}

void ParticleSystem::age(float seconds) {
    // Exponential decay makes the drag factor independent of the frame rate: two steps of 0.01 s
    // multiply to the same factor as one of 0.02 s.
    const float keep = std::exp(-drag * seconds);
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += seconds;
        if (p.age >= p.life) {
            // Order does not matter: the last one takes the dead one's place.
            p = particles_.back();
            particles_.pop_back();
            // The index stays put, because the particle just moved into this place has not been
            // aged yet.
            continue;
        }
        p.velocity = (p.velocity + gravity * seconds) * keep;
        p.position += p.velocity * seconds;
        p.rotation += p.spin * seconds;
        ++i;
    }
}

void ParticleSystem::emitScheduled(float seconds) {
    if (!emitting_) return;
    clock_ += seconds;
    const float sinceDelay = clock_ - startDelay;
    if (sinceDelay < 0.0f) return;
    if (burstDue_) {
        burstDue_ = false;
        emitHere(burst);
    }
    const float before = cycle_;
    // The step that crosses the delay counts only the part after it: with startDelay 0.5 and
    // clock_ going from 0.49 to 0.51, the cycle advances 0.01, not 0.02.
    cycle_ += std::min(seconds, sinceDelay);
    // Both ends are clipped to duration, so time past the end owes nothing. At rate 30 and 1/60 s
    // steps, each step adds 0.5: the first sends none, the second sends one.
    owed_ += rate * (std::min(cycle_, duration) - std::min(before, duration));
    // A whole duration owes rate x duration, which sums of float steps may miss by a hair.
    const int due = static_cast<int>(owed_ + 1e-3f);
    owed_ -= static_cast<float>(due);
    emitHere(due);
    if (cycle_ < duration) return;
    if (!loop) {
        emitting_ = false;
        return;
    }
    // The overshoot carries into the next cycle, so loops keep their timing: a duration of 1
    // reached at 1.02 restarts at 0.02.
    cycle_ = std::fmod(cycle_ - duration, std::max(duration, kShortestCycle));
    emitHere(burst);
}

// In local space the shape sits unturned at the object's origin, since positions are already
// relative to the object.
void ParticleSystem::emitHere(int count) {
    const Vec3 origin = worldSpace ? transform().position() : Vec3{0, 0, 0};
    const engine::Quat turn = worldSpace ? transform().rotation() : engine::Quat{1, 0, 0, 0};
    for (int i = 0; i < count; ++i) spawn(origin, turn, {0, 0, 0});
}

void ParticleSystem::emit(int count, Vec3 worldPoint, Vec3 carried) {
    if (worldSpace) {
        const engine::Quat turn = transform().rotation();
        for (int i = 0; i < count; ++i) spawn(worldPoint, turn, carried);
        return;
    }
    const Vec3 origin = transform().inverseTransformPoint(worldPoint);
    // A velocity has no place, so only the object's rotation is undone, not its position.
    const Vec3 local = glm::inverse(transform().rotation()) * carried;
    for (int i = 0; i < count; ++i) spawn(origin, engine::Quat{1, 0, 0, 0}, local);
}

void ParticleSystem::spawn(Vec3 origin, const engine::Quat& turn, Vec3 carried) {
    // Checked before any draw, so a dropped particle uses up no random numbers.
    if (particles_.size() >= static_cast<std::size_t>(std::max(maxParticles, 0))) return;
    Vec3 offset{0, 0, 0};
    Vec3 heading{0, 1, 0};
    pick(offset, heading);
    Particle p{};
    p.position = origin + turn * offset;
    p.velocity = turn * heading * between(speed) + carried;
    // The floor keeps age / life in sizeOf and colorOf from dividing by zero.
    p.life = std::max(between(lifetime), 1e-3f);
    p.color =
        colors.empty()
            ? Color{}
            : colors[static_cast<std::size_t>(random_.range(0, static_cast<int>(colors.size())))];
    p.rotation = uniform() * 360.0f;
    // A spin range of 90 to 180 gives 90 to 180 degrees per second one way or the other, with
    // equal chance.
    p.spin = between(spin) * (uniform() < 0.5f ? -1.0f : 1.0f);
    particles_.push_back(p);
}

void ParticleSystem::pick(Vec3& offset, Vec3& heading) {
    switch (shape) {
        case Shape::Point:
            heading = unitVector();
            return;
        case Shape::Sphere:
            heading = unitVector();
            // Volume grows with the cube of the radius, so the cube root spreads points evenly: a
            // draw of 0.125 lands at half the radius, which encloses an eighth of the sphere.
            offset = heading * (shapeSize.x * std::cbrt(uniform()));
            return;
        case Shape::Box:
            offset = (Vec3{uniform(), uniform(), uniform()} - 0.5f) * shapeSize;
            // The fallback is evaluated even when direction is usable, so a box always spends its
            // two draws.
            heading = unitOr(direction, unitVector());
            return;
        case Shape::Cone: {
            const Vec3 axis = unitOr(direction, {0, 1, 0});
            Vec3 a;
            Vec3 b;
            basisAround(axis, a, b);
            const float around = uniform() * 360.0f * kDegrees;
            // Drawing the cosine evenly spreads headings evenly over the cap instead of crowding
            // the axis. With coneAngle 90, a draw of 0.5 gives cosine 0.5, a tilt of 60 degrees.
            const float cosTilt = 1.0f - uniform() * (1.0f - std::cos(coneAngle * kDegrees));
            const float sinTilt = std::sqrt(std::max(0.0f, 1.0f - cosTilt * cosTilt));
            const Vec3 across = a * std::cos(around) + b * std::sin(around);
            heading = axis * cosTilt + across * sinTilt;
            // The square root spreads points evenly over the base disc. Sharing `across` with the
            // heading makes each particle lean outwards from its own side.
            offset = across * (shapeSize.x * std::sqrt(uniform()));
            return;
        }
    }
}

float ParticleSystem::uniform() {
    // The top 24 bits: every value is exact in a float, and 1 is never reached.
    return static_cast<float>(random_.next() >> 40) * (1.0f / 16777216.0f);
}

float ParticleSystem::between(Vec2 range) {
    return range.x + (range.y - range.x) * uniform();
}

Vec3 ParticleSystem::unitVector() {
    // Equal slices of height cover equal areas of a sphere, so an even y gives even directions.
    const float y = uniform() * 2.0f - 1.0f;
    const float around = uniform() * 360.0f * kDegrees;
    const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
    return {r * std::cos(around), y, r * std::sin(around)};
}

float ParticleSystem::sizeOf(const Particle& p) const {
    return startSize + (endSize - startSize) * (p.age / p.life);
}

Color ParticleSystem::colorOf(const Particle& p) const {
    const float t = p.age / p.life;
    Color c = p.color;
    if (useEndColor) {
        c.r += (endColor.r - c.r) * t;
        c.g += (endColor.g - c.g) * t;
        c.b += (endColor.b - c.b) * t;
        c.a += (endColor.a - c.a) * t;
    }
    // Applied after the blend to endColor, so it scales that alpha too. With fadeOut 0.3, t = 0.85
    // leaves half: 0.15 / 0.3.
    if (fadeOut > 0.0f && t > 1.0f - fadeOut) c.a *= (1.0f - t) / fadeOut;
    return c;
}

// Exposes the settings only; running state such as clock_, owed_ and the live particles stays out.
void ParticleSystem::reflect(engine::FieldVisitor& visitor) {
    visitor.field("playOnEnable", playOnEnable);
    visitor.field("loop", loop);
    visitor.field("duration", duration);
    visitor.field("startDelay", startDelay);
    visitor.field("burst", burst);
    visitor.field("rate", rate);
    visitor.field("maxParticles", maxParticles);
    visitor.field("shape", shape,
                  {{"point", Shape::Point},
                   {"sphere", Shape::Sphere},
                   {"box", Shape::Box},
                   {"cone", Shape::Cone}});
    visitor.field("shapeSize", shapeSize);
    visitor.field("direction", direction);
    visitor.field("coneAngle", coneAngle);
    visitor.field("speed", speed);
    visitor.field("lifetime", lifetime);
    visitor.field("gravity", gravity);
    visitor.field("drag", drag);
    visitor.field("startSize", startSize);
    visitor.field("endSize", endSize);
    visitor.field("colors", colors);
    visitor.field("useEndColor", useEndColor);
    visitor.field("endColor", endColor);
    visitor.field("fadeOut", fadeOut);
    visitor.field("spin", spin);
    visitor.field("stretch", stretch);
    visitor.field("blend", blend, {{"alpha", Blend::Alpha}, {"additive", Blend::Additive}});
    visitor.field("look", look, {{"dot", Look::Dot}, {"square", Look::Square}});
    visitor.field("worldSpace", worldSpace);
    visitor.field("seed", seed);
}

}  // namespace render
