#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Random.h"

namespace render {

/// An emitter of small camera-facing quads (confetti, sparks, dust), simulated on the CPU in the
/// every-frame step with game time, so slow motion slows it too.
///
/// Playing (on becoming active in the hierarchy when `playOnEnable`, or `Play()`): the old
/// particles are dropped, the generator is reseeded with `seed` (a replay is the same picture),
/// and after `startDelay` seconds the emitter sends `burst` particles at once and `rate` per
/// second for `duration` seconds; a looping one starts over with another burst at each end.
/// `emit` adds particles at any point, for effects driven by the game (dust at a wheel). Live
/// particles age, fall with `gravity`, slow with `drag`, and die at the end of their life; never
/// more than `maxParticles` live at once (new ones are dropped). All storage is reserved when the
/// system is created: stepping allocates nothing.
///
/// In world space (the default) a particle stays where it was emitted when the emitter moves; in
/// local space particles ride along with it (positions are then in the object's space).
class ParticleSystem : public engine::Component {
public:
    enum class Shape { Point, Sphere, Box, Cone };
    enum class Blend { Alpha, Additive };
    /// The picture of each quad: a soft round dot, or a hard-edged paper square.
    enum class Look { Dot, Square };

    struct Particle {
        engine::Vec3 position;
        engine::Vec3 velocity;
        engine::Color color;
        /// Seconds of game time lived, and the whole life.
        float age;
        float life;
        /// Degrees, and degrees per second.
        float rotation;
        float spin;
    };

    // Scene values.
    bool playOnEnable = true;
    bool loop = false;
    /// Seconds of game time the emitter sends for, from the end of the start delay.
    float duration = 1.0f;
    float startDelay = 0.0f;
    /// Particles sent when a cycle begins, and per second during it.
    int burst = 0;
    float rate = 0.0f;
    int maxParticles = 500;
    Shape shape = Shape::Point;
    /// Sphere: radius in x. Box: full size. Cone: radius of the base in x.
    engine::Vec3 shapeSize{1, 1, 1};
    /// Along the object's own axes: where a box and a cone send their particles.
    engine::Vec3 direction{0, 1, 0};
    /// Half-angle of the cone, degrees.
    float coneAngle = 25.0f;
    /// Ranges (min, max): metres per second at birth, seconds of life.
    engine::Vec2 speed{1, 2};
    engine::Vec2 lifetime{1, 1.5f};
    /// World-space acceleration, metres per second squared (0, -9.81, 0 for a full fall).
    engine::Vec3 gravity{0, 0, 0};
    /// Share of the velocity lost per second (0 keeps it; 2 halves it in about a third of one).
    float drag = 0.0f;
    /// Metres across at birth and at death.
    float startSize = 0.2f;
    float endSize = 0.2f;
    /// Each particle takes one, picked at random (white when the list is empty).
    std::vector<engine::Color> colors;
    /// When set, a particle's colour goes from its pick to `endColor` over its life.
    bool useEndColor = false;
    engine::Color endColor{1, 1, 1, 1};
    /// Share of the life, at its end, over which a particle fades out (0: it does not fade).
    float fadeOut = 0.3f;
    /// Degrees per second, (min, max), in either direction; for tumbling confetti.
    engine::Vec2 spin{0, 0};
    /// Quads stretch along their motion by this many seconds of travel (streaking sparks).
    float stretch = 0.0f;
    Blend blend = Blend::Alpha;
    Look look = Look::Dot;
    bool worldSpace = true;
    int seed = 1;

    void Play();
    /// Stops emitting; live particles play out.
    void Stop();
    /// Sends `count` particles from the shape placed at `worldPoint`, each also carrying
    /// `carried` (metres per second, world space), whether or not the emitter plays.
    void emit(int count, engine::Vec3 worldPoint, engine::Vec3 carried = {0, 0, 0});

    const std::vector<Particle>& particles() const { return particles_; }
    std::size_t liveCount() const { return particles_.size(); }
    bool emitting() const { return emitting_; }
    /// Size and colour (alpha included) of a particle at its age.
    float sizeOf(const Particle& p) const;
    engine::Color colorOf(const Particle& p) const;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;
    void reflect(engine::FieldVisitor& visitor) override;

private:
    float uniform();
    float between(engine::Vec2 range);
    engine::Vec3 unitVector();
    /// A point of the shape and the way a particle leaves it, in the object's space.
    void pick(engine::Vec3& offset, engine::Vec3& heading);
    /// One particle from the shape put at `origin`, turned by `turn`, in the space particles
    /// are kept in.
    void spawn(engine::Vec3 origin, const engine::Quat& turn, engine::Vec3 carried);
    /// `count` from the emitter's own place.
    void emitHere(int count);
    void emitScheduled(float seconds);
    void age(float seconds);

    std::vector<Particle> particles_;
    engine::Random random_;
    bool emitting_ = false;
    /// Seconds of game time since the last Play, and since the current cycle began.
    float clock_ = 0.0f;
    float cycle_ = 0.0f;
    bool burstDue_ = false;
    /// Fraction of a particle the rate owes, carried between frames.
    float owed_ = 0.0f;
};

}  // namespace render
