// The particle system's simulation, headless: emission (bursts, rate, delay, loop, cap, replays
// on showing), the life, motion and shape of particles, world and local space, and a seed that
// replays the same picture.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/SceneObject.h"
#include "render/ParticleSystem.h"

namespace {

using engine::Vec3;
using render::ParticleSystem;

// Runs particle systems frame by frame without drawing and reads their particles directly.
// hidden() gives a system on an inactive object, the test sets its fields, show() activates the
// object, and frames() or seconds() moves time on. Settings belong before show(), because showing
// is what starts the system unless playOnEnable is off. The tests call frames(1) after showing
// where they need the burst to be out before they measure. The last test runs no frames and asks
// for the size and colour of a particle it fills in itself.
class ParticleSystemTest : public render_testing::RenderFixture {
protected:
    /// A system on a hidden object: tests set it up, then show it.
    ParticleSystem& hidden(const std::string& name = "Effect") {
        engine::SceneObject& o = object(name);
        // Hidden before the component is added, so the system cannot start with settings the test
        // has yet to change.
        o.setActive(false);
        auto& system = o.addComponent<ParticleSystem>();
        // Equal ends leave nothing to chance: each particle lives one second and stands still
        // unless the test says otherwise.
        system.lifetime = {1, 1};
        system.speed = {0, 0};
        return system;
    }
    static void show(ParticleSystem& system, bool shown = true) {
        system.object().setActive(shown);
    }
    // Counts 60 frames to the second. Rounding matters because a product such as 0.35 * 60 may
    // come out just under the whole number.
    void seconds(double s) { frames(static_cast<int>(std::lround(s * 60.0))); }
};

TEST_F(ParticleSystemTest, ABurstOnShowingLivesItsLifetimeAndEnds) {
    ParticleSystem& system = hidden();
    system.burst = 50;
    frames(5);
    EXPECT_EQ(system.liveCount(), 0u);
    show(system);
    frames(1);
    EXPECT_EQ(system.liveCount(), 50u);
    // 57 more frames make 58, or about 0.97 s, just short of the lifetime; the 6 after that bring
    // it to about 1.07 s.
    seconds(0.95);
    EXPECT_EQ(system.liveCount(), 50u);
    seconds(0.1);
    EXPECT_EQ(system.liveCount(), 0u);
    EXPECT_FALSE(system.emitting());
}

TEST_F(ParticleSystemTest, EmitsItsRateOverItsDurationAfterTheDelay) {
    ParticleSystem& system = hidden();
    system.rate = 30;
    system.duration = 2;
    system.startDelay = 0.5f;
    // Far longer than the test runs, so no particle dies and the live count equals the number
    // emitted.
    system.lifetime = {10, 10};
    show(system);
    seconds(0.5);
    EXPECT_EQ(system.liveCount(), 0u);
    seconds(1);
    // One second at 30 a second; the margin of one allows for the frame on which the delay ends.
    EXPECT_NEAR(static_cast<double>(system.liveCount()), 30.0, 1.0);
    seconds(2);
    // 30 a second for 2 seconds makes 60, and the time that has passed since the duration ended
    // adds none.
    EXPECT_EQ(system.liveCount(), 60u);
    EXPECT_FALSE(system.emitting());
}

TEST_F(ParticleSystemTest, ALoopStartsOverWithAnotherBurst) {
    ParticleSystem& system = hidden();
    system.loop = true;
    system.duration = 0.5f;
    system.burst = 10;
    // Shorter than the cycle, so the first burst is gone before the second and the two counts
    // cannot mix.
    system.lifetime = {0.3f, 0.3f};
    show(system);
    frames(1);
    EXPECT_EQ(system.liveCount(), 10u);
    seconds(0.35);
    EXPECT_EQ(system.liveCount(), 0u);
    // 1 + 21 + 12 = 34 frames, about 0.57 s: the second cycle has begun and its burst is still
    // young.
    seconds(0.2);  // past the end of the first cycle
    EXPECT_EQ(system.liveCount(), 10u);
    EXPECT_TRUE(system.emitting());
}

TEST_F(ParticleSystemTest, NeverHoldsMoreThanItsCap) {
    ParticleSystem& system = hidden();
    system.burst = 100;
    system.maxParticles = 40;
    show(system);
    frames(1);
    EXPECT_EQ(system.liveCount(), 40u);
    // Particles asked for by hand are held to the same cap as the burst.
    system.emit(5, {0, 0, 0});
    EXPECT_EQ(system.liveCount(), 40u);
}

TEST_F(ParticleSystemTest, ShowingAgainReplaysAndHidingDropsTheParticles) {
    ParticleSystem& system = hidden();
    system.burst = 20;
    system.lifetime = {5, 5};
    // A range of speeds makes the particles differ, so equal velocities after the second showing
    // mean a true replay.
    system.speed = {1, 3};
    show(system);
    frames(1);
    // A copy, because hiding the system empties its own list.
    const std::vector<ParticleSystem::Particle> first = system.particles();
    // The particles have four more seconds to live, so the zero count below comes from hiding and
    // not from age.
    seconds(1);
    show(system, false);
    EXPECT_EQ(system.liveCount(), 0u);
    show(system);
    frames(1);
    // Stops the test here if the count is wrong, since the loop indexes the new list by the size
    // of the old one.
    ASSERT_EQ(system.liveCount(), 20u);
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(system.particles()[i].position, first[i].position);
        EXPECT_EQ(system.particles()[i].velocity, first[i].velocity);
    }

    ParticleSystem& manual = hidden("Manual");
    manual.burst = 20;
    // With this off, showing the object starts nothing, and the burst waits for Play().
    manual.playOnEnable = false;
    show(manual);
    frames(1);
    EXPECT_EQ(manual.liveCount(), 0u);
    manual.Play();
    frames(1);
    EXPECT_EQ(manual.liveCount(), 20u);
}

TEST_F(ParticleSystemTest, TheSeedDecidesEveryParticle) {
    auto make = [this](const std::string& name, int seed) -> ParticleSystem& {
        ParticleSystem& s = hidden(name);
        s.burst = 30;
        s.shape = ParticleSystem::Shape::Sphere;
        s.speed = {1, 4};
        s.lifetime = {1, 2};
        s.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
        s.seed = seed;
        show(s);
        return s;
    };
    // The names differ while the seed is the same, so the match must come from the seed.
    ParticleSystem& a = make("A", 7);
    ParticleSystem& b = make("B", 7);
    ParticleSystem& c = make("C", 8);
    // Half the shortest lifetime, so the 30 particles of each system are still alive and can be
    // compared by index.
    seconds(0.5);
    ASSERT_EQ(a.liveCount(), 30u);
    int differ = 0;
    for (std::size_t i = 0; i < 30; ++i) {
        EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
        EXPECT_EQ(a.particles()[i].color, b.particles()[i].color);
        EXPECT_EQ(a.particles()[i].life, b.particles()[i].life);
        differ += a.particles()[i].position != c.particles()[i].position;
    }
    // Asks for most and not all to differ, so a few chance matches between two seeds do no harm.
    EXPECT_GT(differ, 25);
}

TEST_F(ParticleSystemTest, GravityAndDragMoveParticlesInGameTime) {
    ParticleSystem& system = hidden();
    system.burst = 1;
    system.lifetime = {10, 10};
    system.gravity = {0, -10, 0};
    show(system);
    frames(1);
    seconds(1);
    const ParticleSystem::Particle& p = system.particles()[0];
    EXPECT_NEAR(p.velocity.y, -10.0f, 0.01f);
    // Falling from rest for 1 s at 10 gives 10 / 2 = 5 down; the margin covers the difference
    // between summing frames and the exact curve.
    EXPECT_NEAR(p.position.y, -5.0f, 0.2f);

    // Slowed to a fifth, a second of real time moves it as a fifth of a second would.
    ParticleSystem& slow = hidden("Slow");
    slow.burst = 1;
    slow.lifetime = {10, 10};
    slow.speed = {5, 5};
    slow.shape = ParticleSystem::Shape::Box;
    // A box without size sends the particle from one point along the object's up, so its whole
    // speed is in y.
    slow.shapeSize = {0, 0, 0};
    slow.drag = 2.0f;
    show(slow);
    // Set after the gravity part is done, because it slows the whole engine.
    engine_.setTimeScale(0.2);
    frames(1);
    seconds(1);
    // One real second is 0.2 s of game time, so 5 * exp(-0.4), about 3.35, is left; at full speed
    // it would be about 0.68.
    EXPECT_NEAR(slow.particles()[0].velocity.y, 5.0f * std::exp(-2.0f * 0.2f), 0.05f);
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayWhereTheyWereSentLocalOnesRideAlong) {
    for (const bool world : {true, false}) {
        ParticleSystem& system = hidden(world ? "World" : "Local");
        system.worldSpace = world;
        system.burst = 1;
        // Placed before showing, so the particle is emitted at x = 10 and the later move to 20
        // separates the two modes.
        system.object().transform().setPosition({10, 0, 0});
        show(system);
        frames(1);
        system.object().transform().setPosition({20, 0, 0});
        frames(1);
        // Local particles are stored relative to the object, so they are brought into the world
        // before the comparison.
        const Vec3 seen = world ? system.particles()[0].position
                                : system.transform().transformPoint(system.particles()[0].position);
        EXPECT_EQ(seen, (world ? Vec3{10, 0, 0} : Vec3{20, 0, 0})) << "world space " << world;
    }
}

TEST_F(ParticleSystemTest, ParticlesLeaveFromTheirShape) {
    struct Case {
        ParticleSystem::Shape shape;
        const char* what;
    };
    // Turned a quarter round z, so the object's up (the direction) points along world -x.
    for (const Case& c : {Case{ParticleSystem::Shape::Sphere, "inside the sphere, outward"},
                          Case{ParticleSystem::Shape::Box, "inside the box, along the direction"},
                          Case{ParticleSystem::Shape::Cone, "from the base, within the angle"}}) {
        ParticleSystem& system = hidden(c.what);
        system.shape = c.shape;
        // The box reads three full side lengths, so its limits below are half of them: 1, 2 and 3.
        // The other shapes take x as their radius.
        system.shapeSize = c.shape == ParticleSystem::Shape::Box ? Vec3{2, 4, 6} : Vec3{1.5f, 0, 0};
        system.coneAngle = 20.0f;
        // One fixed speed, so dividing a velocity by 2 below must give a vector of length 1.
        system.speed = {2, 2};
        system.burst = 200;
        system.object().transform().setPosition({0, 50, 0});
        system.object().transform().setEulerAngles({0, 0, 90});
        show(system);
        frames(1);
        for (const ParticleSystem::Particle& p : system.particles()) {
            // Undoes the object's position and turn, so the limits can be written in the shape's
            // own axes.
            const Vec3 local = system.transform().inverseTransformPoint(p.position);
            const Vec3 heading = glm::inverse(system.transform().rotation()) * p.velocity / 2.0f;
            // Positions are read after one frame of motion: 2 m/s for 1/60 s.
            constexpr float kMoved = 2.0f / 60.0f + 1e-4f;
            EXPECT_NEAR(glm::length(heading), 1.0f, 1e-4f) << c.what;
            switch (c.shape) {
                case ParticleSystem::Shape::Sphere:
                    EXPECT_LE(glm::length(local), 1.5f + kMoved) << c.what;
                    // Outward means the heading does not point back toward the centre; the slack
                    // is for particles that started very near it.
                    EXPECT_GT(glm::dot(local, heading), -kMoved) << c.what;
                    break;
                case ParticleSystem::Shape::Box:
                    EXPECT_LE(std::abs(local.x), 1.0f) << c.what;
                    // Only y gets the extra room, since a box sends its particles along the
                    // object's up.
                    EXPECT_LE(std::abs(local.y), 2.0f + kMoved) << c.what;
                    EXPECT_LE(std::abs(local.z), 3.0f) << c.what;
                    EXPECT_NEAR(heading.y, 1.0f, 1e-4f) << c.what;
                    break;
                default:
                    // For a unit heading, y is the cosine of its angle from up, so a value of at
                    // least cos 20°, about 0.94, keeps it within the cone.
                    EXPECT_GE(heading.y, std::cos(glm::radians(20.0f)) - 1e-4f) << c.what;
                    // The base lies at y = 0, so one frame can lift a particle by no more than 2 /
                    // 60.
                    EXPECT_LE(std::abs(local.y), kMoved) << c.what;
                    EXPECT_LE(glm::length(Vec3{local.x, 0, local.z}), 1.5f + kMoved) << c.what;
            }
        }
    }
}

TEST_F(ParticleSystemTest, SizeAndColourFollowTheLifeAndFadeAtItsEnd) {
    ParticleSystem& system = hidden();
    system.startSize = 1.0f;
    system.endSize = 3.0f;
    system.colors = {{1, 0, 0, 1}};
    system.useEndColor = true;
    system.endColor = {0, 0, 1, 1};
    // A share of the life and not seconds: a particle that lives 2 s fades over its last 1 s.
    system.fadeOut = 0.5f;
    ParticleSystem::Particle p{};
    p.color = {1, 0, 0, 1};
    p.life = 2.0f;
    p.age = 0.5f;
    // Age 0.5 of 2 is a quarter of the life, so the size is 1 + (3 - 1) * 0.25 = 1.5, and blue has
    // likewise come a quarter of its way.
    EXPECT_FLOAT_EQ(system.sizeOf(p), 1.5f);
    EXPECT_FLOAT_EQ(system.colorOf(p).b, 0.25f);
    EXPECT_FLOAT_EQ(system.colorOf(p).a, 1.0f);
    p.age = 1.5f;
    EXPECT_FLOAT_EQ(system.colorOf(p).r, 0.25f);
    // At three quarters of the life a quarter is left, half of the fading share, so alpha is 0.25
    // / 0.5 = 0.5.
    EXPECT_FLOAT_EQ(system.colorOf(p).a, 0.5f);
}

}  // namespace
