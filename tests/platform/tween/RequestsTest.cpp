/*
 * Checks that requests to move, rotate and scale pass through the right values halfway and end on
 * their target. Objects often hang under a parent that is moved, turned and scaled, so a request
 * that mixes up local and world space gives a visibly wrong result. Time runs at 60 frames per
 * second, so frames(30) is half a second. Midway values are compared within a tolerance, and local
 * end values mostly exactly, because the last update should write the target itself.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "TweenFixture.h"

namespace {

using engine::Quat;
using engine::Vec3;
using tween::Axis;
using tween::Ease;
using tween_test::Update;

/// Degrees between two orientations (either sign of a quaternion is the same orientation).
float degreesBetween(const Quat& a, const Quat& b) {
    // For unit quaternions the dot product is the cosine of half the angle between them, so 0.7071
    // means 90 degrees. Rounding can push it just above 1, where acos gives NaN, hence the limit.
    const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2.0f * std::acos(d));
}

void expectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Keeps the helpers for building small hierarchies; the engine and the tweens come from the base
// fixture.
class RequestsTest : public tween_test::TweenFixture {
protected:
    /// A root turned and stretched, so local and world values differ.
    engine::SceneObject& parent() {
        auto& p = object("Parent");
        p.transform().setLocalPosition({10, 0, 0});
        p.transform().setLocalEulerAngles({0, 90, 0});
        p.transform().setLocalScale({2, 2, 2});
        return p;
    }
    engine::SceneObject& childOf(engine::SceneObject& p, const char* name) {
        auto& c = object(name);
        c.setParent(&p, false);
        return c;
    }
};

TEST_F(RequestsTest, MovesEndOnTheirLocalOrWorldTarget) {
    auto& p = parent();
    auto& local = childOf(p, "Local");
    auto& world = childOf(p, "World");
    std::vector<Update> fractions;
    // Frame 15 is half of the 0.5 s, and InQuad turns 0.5 into 0.25, so the position is a quarter
    // of the way to the target: (0.25, 0.5, 0.75).
    tweens_.moveLocal(local, Vec3{1, 2, 3}, 0.5).ease(Ease::InQuad).onUpdate(record(fractions));
    tweens_.moveWorld(world, Vec3{4, 5, 6}, 0.5);

    frames(15);
    // The curve shapes the motion and the callback gets the eased fraction.
    EXPECT_NEAR(fractions.back().value, 0.25f, 1e-5f);
    expectNear(local.transform().localPosition(), {0.25f, 0.5f, 0.75f});
    frames(15);
    EXPECT_EQ(fractions.back().value, 1.0f);
    EXPECT_EQ(local.transform().localPosition(), (Vec3{1, 2, 3}));
    // A world target has to be converted through the turned and scaled parent, which rounds, so it
    // is compared within a tolerance, unlike the local one.
    expectNear(world.transform().position(), {4, 5, 6});
}

TEST_F(RequestsTest, AxisMovesChangeOneCoordinateAndCombine) {
    auto& root = object("Root");
    root.transform().setLocalPosition({1, 2, 3});
    // Two tweens on one object for two axes. After 30 frames X is halfway from 1 to 5, at 3, and Y
    // has finished at -2. Each may write only its own coordinate; writing the whole vector would
    // undo the other's work.
    tweens_.moveLocal(root, Axis::X, 5.0f, 1.0);
    tweens_.moveLocal(root, Axis::Y, -2.0f, 0.5);
    auto& child = childOf(parent(), "Child");
    // The parent is turned 90 degrees about Y, so a move along world Z is a move along the child's
    // local X axis. The world x and y must still keep these starting values.
    const Vec3 start = child.transform().position();
    tweens_.moveWorld(child, Axis::Z, 7.0f, 0.5);

    frames(30);
    expectNear(root.transform().localPosition(), {3, -2, 3});
    expectNear(child.transform().position(), {start.x, start.y, 7});
    frames(30);
    EXPECT_EQ(root.transform().localPosition(), (Vec3{5, -2, 3}));
}

TEST_F(RequestsTest, OfTwoMovesOnOneObjectTheLaterRequestedWritesLast) {
    auto& box = object("Box");
    tweens_.moveLocal(box, Vec3{10, 0, 0}, 1.0);
    // The start is read at the first update, not at the request. Halfway from 1/6 to 0 is 1/12,
    // which the check below expects for x.
    tweens_.moveLocal(box, Vec3{0, 10, 0}, 1.0);
    frames(30);
    // The later one began from where the earlier one's first write (x = 1/6) had put the box.
    expectNear(box.transform().localPosition(), {1.0f / 12.0f, 5, 0});
    EXPECT_TRUE(tweens_.isTweening(box));
    EXPECT_EQ(tweens_.runningCount(), 2u);
    frames(30);
    EXPECT_EQ(box.transform().localPosition(), (Vec3{0, 10, 0}));
}

TEST_F(RequestsTest, EulerRotationsTurnEachAngleTheShorterWay) {
    struct Row {
        Vec3 from;
        Vec3 to;
        Vec3 halfway;
        engine::Space space;
        const char* what;
    };
    // Each angle takes the smaller turn on its own. In the row with three angles, x goes 10 to 350
    // by -20, y goes 350 to 10 by +20 and z goes 0 to 20, so halfway is (0, 360, 10), the same as
    // (0, 0, 10).
    const Row rows[] = {
        {{0, 350, 0}, {0, 10, 0}, {0, 0, 0}, engine::Space::Self, "350 to 10 goes +20"},
        {{0, 10, 0}, {0, 350, 0}, {0, 0, 0}, engine::Space::Self, "10 to 350 goes -20"},
        {{0, 0, 0}, {0, 270, 0}, {0, 315, 0}, engine::Space::Self, "0 to 270 goes -90"},
        {{0, 300, 0}, {0, 60, 0}, {0, 0, 0}, engine::Space::Self, "300 to 60 goes +120"},
        {{10, 350, 0}, {350, 10, 20}, {0, 0, 10}, engine::Space::Self, "every angle on its own"},
        {{0, 350, 0},
         {0, 10, 0},
         {0, 0, 0},
         engine::Space::World,
         "world angles under a turned parent"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto& spinner = childOf(parent(), "Spinner");
        engine::Transform& t = spinner.transform();
        // Self rows set, tween and read the local rotation; the World row does the same with the
        // world rotation, under a parent that is itself turned by 90 degrees.
        const bool local = row.space == engine::Space::Self;
        if (local) {
            t.setLocalEulerAngles(row.from);
            tweens_.rotateLocal(spinner, row.to, 1.0);
        } else {
            t.setEulerAngles(row.from);
            tweens_.rotateWorld(spinner, row.to, 1.0);
        }
        // Reads the transform anew on each call, so the halfway and final checks see the current
        // rotation.
        const auto rotation = [&] { return local ? t.localRotation() : t.rotation(); };
        frames(30);
        EXPECT_LT(degreesBetween(rotation(), engine::quatFromEuler(row.halfway)), 0.01f);
        frames(30);
        EXPECT_LT(degreesBetween(rotation(), engine::quatFromEuler(row.to)), 0.01f);
        // The last update writes the target as given, not from + turn (370 for 10).
        if (local) {
            // Exact equality is asked only of local rows, as a world rotation is converted through
            // the parent.
            EXPECT_EQ(t.localRotation(), engine::quatFromEuler(row.to));
        }
        EXPECT_FALSE(tweens_.isTweening(spinner));
    }
}

TEST_F(RequestsTest, RotateToTurnsTheShortestWayToAnotherObjectsOrientation) {
    auto& other = object("Other");
    // 270 degrees about Y, with a negative scalar part: the same orientation as -90.
    other.transform().setRotation(glm::angleAxis(glm::radians(270.0f), Vec3{0, 1, 0}));
    // Confirms the setup: the scalar part is cos(135 degrees), about -0.707. If it had been stored
    // with the opposite sign, the test would no longer cover the case it is meant for.
    ASSERT_LT(other.transform().rotation().w, 0.0f);
    auto& turner = childOf(parent(), "Turner");
    turner.transform().setRotation(Quat{1, 0, 0, 0});

    tweens_.rotateTo(turner, other.transform().rotation(), 1.0);
    frames(30);
    // From no turn to 270 degrees the short way is -90, so halfway is -45. Interpolating towards
    // the quaternion as it stands would pass through +135 instead.
    const Quat halfway = glm::angleAxis(glm::radians(-45.0f), Vec3{0, 1, 0});
    EXPECT_LT(degreesBetween(turner.transform().rotation(), halfway), 0.01f);
    frames(30);
    EXPECT_LT(degreesBetween(turner.transform().rotation(), other.transform().rotation()), 0.01f);
}

TEST_F(RequestsTest, ScaleFromStartsAtOnceAndReturnsToTheOwnScale) {
    auto& sign = object("Sign");
    sign.transform().setLocalScale({2, 3, 4});
    tweens_.scaleFrom(sign, engine::Vec2{0.5f, 0.25f}, 0.5);
    // Checked before any frame has run: the request itself applies the starting scale. The target
    // is therefore the scale the object had before that, and z, which a Vec2 does not give, stays
    // 4.
    EXPECT_EQ(sign.transform().localScale(), (Vec3{0.5f, 0.25f, 4}));
    frames(15);
    // Halfway from 0.5 to 2 is 1.25, and from 0.25 to 3 is 1.625.
    expectNear(sign.transform().localScale(), {1.25f, 1.625f, 4});
    frames(15);
    EXPECT_EQ(sign.transform().localScale(), (Vec3{2, 3, 4}));
}

}  // namespace
