// Transforms and rotations: local and world values through a parent chain, Euler angles in
// degrees, looking at a point, moving and turning along own or world axes, re-parenting, and the
// engine's list of the transforms that changed, and world values kept between changes.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace {

using engine::Space;
using engine::Vec3;
using testing_support::EngineFixture;

constexpr float kTolerance = 1e-4f;
// Looser than kTolerance because angles are read back from a quaternion and run up to 360, where
// neighbouring floats are already about 3e-5 apart.
constexpr float kDegreeTolerance = 1e-3f;

::testing::AssertionResult near(const Vec3& actual, const Vec3& expected,
                                float tolerance = kTolerance) {
    // Each axis is held to the tolerance by itself, not the distance as a whole. A NaN fails every
    // comparison and so counts as not near.
    const Vec3 d = glm::abs(actual - expected);
    if (d.x <= tolerance && d.y <= tolerance && d.z <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not near ("
           << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

/// Two quaternions for the same rotation (q and -q are the same turn).
::testing::AssertionResult sameRotation(const engine::Quat& a, const engine::Quat& b) {
    // The dot product of two unit quaternions is the cosine of half the angle between the
    // rotations, and its absolute value makes q and -q equal. Normalizing first keeps a length
    // slightly off 1 from passing for an angle. With kTolerance, turns up to about 1.6 degrees
    // apart count as the same.
    if (std::abs(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))) - 1.0f) <= kTolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ";
}

class Transform : public EngineFixture {
protected:
    /// A root object with the given local pose.
    engine::Transform& make(const char* name, const Vec3& position, const Vec3& euler,
                            const Vec3& scale = {1, 1, 1}, engine::SceneObject* parent = nullptr) {
        // With a parent, the values written below are relative to it; without one they are world
        // values as well.
        engine::SceneObject& o = engine_.createObject(name, parent);
        engine::Transform& t = o.transform();
        t.setLocalPosition(position);
        t.setLocalEulerAngles(euler);
        t.setLocalScale(scale);
        return t;
    }
};

TEST_F(Transform, WorldValuesFollowTheParentChainAndRoundTrip) {
    engine::Transform& a = make("A", {10, 0, 0}, {0, 90, 0}, {2, 2, 2});
    engine::Transform& b = make("B", {0, 0, 1}, {0, 0, 90}, {1, 1, 1}, &a.object());
    engine::Transform& c = make("C", {1, 0, 0}, {0, 0, 0}, {1, 1, 1}, &b.object());

    // B: (0, 0, 2) turned about Y is (2, 0, 0). C: B's (1, 0, 0) turned about Z is (0, 1, 0),
    // scaled by A to (0, 2, 0) and offset from B.
    EXPECT_TRUE(near(b.position(), {12, 0, 0}));
    EXPECT_TRUE(near(c.position(), {12, 2, 0}));
    EXPECT_TRUE(near(c.lossyScale(), {2, 2, 2}));
    // The chain turns Z 90 (B) and then Y 90 (A), which is the order Euler angles apply in, so the
    // two can be read off directly as 90 and 90.
    EXPECT_TRUE(near(c.eulerAngles(), {0, 90, 90}, kDegreeTolerance));
    EXPECT_TRUE(near(c.forward(), {1, 0, 0}));
    EXPECT_TRUE(near(c.right(), {0, 1, 0}));
    EXPECT_TRUE(near(c.up(), {0, 0, 1}));
    // Own +Z is world +X, and the inherited scale of 2 makes one unit two: 12 + 2 = 14.
    // transformDirection below leaves the scale out and keeps length 1.
    EXPECT_TRUE(near(c.transformPoint({0, 0, 1}), {14, 2, 0}));
    EXPECT_TRUE(near(c.inverseTransformPoint({14, 2, 0}), {0, 0, 1}));
    EXPECT_TRUE(near(c.transformDirection({0, 0, 1}), {1, 0, 0}));

    c.setPosition({5, 6, 7});
    EXPECT_TRUE(near(c.position(), {5, 6, 7}));
    // Less A's position: (-5, 6, 7). Y 90 undone: (-7, 6, -5). Halved: (-3.5, 3, -2.5). Less B's
    // position: (-3.5, 3, -3.5). Z 90 undone: (3, 3.5, -3.5).
    EXPECT_TRUE(near(c.localPosition(), {3, 3.5f, -3.5f}));  // worked back through A then B

    c.setEulerAngles({10, 20, 30});
    EXPECT_TRUE(near(c.eulerAngles(), {10, 20, 30}, kDegreeTolerance));
    EXPECT_TRUE(near(c.position(), {5, 6, 7}));  // turning does not move it

    // Moving the parent carries the child.
    a.setPosition({0, 0, 0});
    // A moved by -10 along X and neither turned nor scaled, so C moves by the same amount: 5 - 10
    // = -5.
    EXPECT_TRUE(near(c.position(), {-5, 6, 7}));
}

TEST_F(Transform, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vec3 written;
        Vec3 read;
    };
    // Whole turns drop out and negatives wrap: 370 reads as 10, -10 as 350, 720 as 0. At X 90 or
    // 270 the Y and Z turns share one axis and only their combination is fixed; these rows write Z
    // as 0 and read it back as 0, with the whole turn in Y.
    const Case cases[] = {
        {{-90, 0, 0}, {270, 0, 0}},   {{0, 450, 0}, {0, 90, 0}},
        {{10, 20, 30}, {10, 20, 30}}, {{370, -10, 720}, {10, 350, 0}},
        {{0, 0, -45}, {0, 0, 315}},   {{90, 30, 0}, {90, 30, 0}},
        {{270, 45, 0}, {270, 45, 0}}, {{-30, -60, -120}, {330, 300, 240}},
    };
    engine::Transform& t = make("T", {0, 0, 0}, {0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.written.x << ", " << c.written.y << ", " << c.written.z);
        t.setLocalEulerAngles(c.written);
        EXPECT_TRUE(near(t.localEulerAngles(), c.read, kDegreeTolerance));
    }

    // Whatever the input, the angles read are in range and give back the same rotation.
    const Vec3 awkward[] = {{180, 0, 0},           {0, 180, 180},   {-0.00001f, 0, 0},
                            {0, -0.00001f, 0},     {89.99f, 10, 5}, {-90, 30, 40},
                            {359.9999f, 720, -360}};
    // Only the rotation is compared here because several triples can stand for it: (180, 0, 0) is
    // the same turn as (0, 180, 180), and at X -90 the split between Y and Z is open.
    for (const Vec3& written : awkward) {
        SCOPED_TRACE(::testing::Message() << written.x << ", " << written.y << ", " << written.z);
        t.setLocalEulerAngles(written);
        const Vec3 read = t.localEulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(read[i], 0.0f);
            // Strictly below 360. Adding 360 to -0.00001 in float rounds to exactly 360, so a
            // plain wrap of tiny negative angles would leave the range.
            EXPECT_LT(read[i], 360.0f);
        }
        EXPECT_TRUE(sameRotation(engine::quatFromEuler(read), t.localRotation()));
    }
}

// The order shows only when two axes turn at once. With {90, 90, 0}, turning Y before X would
// leave forward at (1, 0, 0) instead of (0, -1, 0).
TEST_F(Transform, EulerRotationAppliesZThenXThenY) {
    struct Case {
        Vec3 euler;
        Vec3 forward;
        Vec3 right;
        Vec3 up;
    };
    const Case cases[] = {
        // X 90 tips +Z down to -Y, then Y 90 leaves it there and takes +X to -Z.
        {{90, 90, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}},
        // Z 90 takes +X to +Y, then X 90 takes that to +Z.
        {{90, 0, 90}, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0}},
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    engine::Transform& t = make("T", {0, 0, 0}, {0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.euler.x << ", " << c.euler.y << ", " << c.euler.z);
        // The object has no parent, so the directions read below are those of the written angles
        // alone.
        t.setEulerAngles(c.euler);
        EXPECT_TRUE(near(t.forward(), c.forward));
        EXPECT_TRUE(near(t.right(), c.right));
        EXPECT_TRUE(near(t.up(), c.up));
    }
}

TEST_F(Transform, LookAtPointsForwardAtTheTarget) {
    // The parent's roll and uneven scale must not leak into the result: the direction and the
    // upright are worked out in the world, then stored relative to the parent.
    engine::Transform& parent = make("P", {0, 0, 0}, {0, 0, 45}, {3, 1, 1});
    engine::Transform& t = make("T", {1, 0, 0}, {0, 0, 0}, {1, 1, 1}, &parent.object());
    const Vec3 from = t.position();
    const Vec3 target = from + Vec3{3, 4, 0};
    t.lookAt(target);
    // (3, 4, 0) has length 5, which gives (0.6, 0.8, 0). Right is world up cross forward, (0, 0,
    // -0.6) before normalizing, and up is forward cross right.
    EXPECT_TRUE(near(t.forward(), {0.6f, 0.8f, 0}));
    EXPECT_TRUE(near(t.right(), {0, 0, -1}));
    EXPECT_TRUE(near(t.up(), {-0.8f, 0.6f, 0}));  // leans toward world up
    EXPECT_TRUE(near(t.position(), from));

    // Has no parent, so the position given is its world position, straight above T.
    engine::Transform& above = make("Above", from + Vec3{0, 5, 0}, {0, 0, 0});
    t.lookAt(above);  // straight up: world up cannot fix the roll, but +Z still points there
    EXPECT_TRUE(near(t.forward(), {0, 1, 0}));

    const engine::Quat before = t.rotation();
    t.lookAt(from);  // at its own position: no direction, no turn
    EXPECT_TRUE(sameRotation(t.rotation(), before));
}

TEST_F(Transform, TranslateAndRotateAlongOwnOrWorldAxes) {
    engine::Transform& parent = make("P", {0, 0, 0}, {0, 0, 90}, {2, 2, 2});
    engine::Transform& t = make("T", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, &parent.object());

    // Turned 90 about Z: own +X is world +Y. Distances are world units despite the scale.
    t.translate({1, 0, 0});
    EXPECT_TRUE(near(t.position(), {0, 1, 0}));
    // World +X, whatever way the object is turned. The two moves add up to (1, 1, 0).
    t.translate({1, 0, 0}, Space::World);
    EXPECT_TRUE(near(t.position(), {1, 1, 0}));

    t.rotate({0, 90, 0});  // about own Y, which is world -X
    EXPECT_TRUE(near(t.forward(), {0, 1, 0}));
    // Back to the identity, so the world rotation is the parent's Z 90 again and the second turn
    // does not build on the first.
    t.setLocalRotation(engine::Quat{1, 0, 0, 0});
    t.rotate({0, 90, 0}, Space::World);  // about world Y
    EXPECT_TRUE(near(t.forward(), {1, 0, 0}));
    // A turn about world Y goes on top of the inherited Z 90, which is Z then Y and so reads as
    // (0, 90, 90).
    EXPECT_TRUE(near(t.eulerAngles(), {0, 90, 90}, kDegreeTolerance));
}

TEST_F(Transform, RotateAroundMovesAndTurnsAboutAWorldPoint) {
    engine::Transform& t = make("T", {2, 0, 0}, {0, 0, 0});
    t.rotateAround({1, 0, 0}, {0, 2, 0}, 90);  // the axis need not be of unit length
    // The offset from the point, (1, 0, 0), turned 90 about Y is (0, 0, -1); adding the point back
    // gives (1, 0, -1). The axis length of 2 changes neither the angle nor the distance.
    EXPECT_TRUE(near(t.position(), {1, 0, -1}));
    EXPECT_TRUE(near(t.forward(), {1, 0, 0}));
    // The opposite angle about the same point and line undoes both the move and the turn.
    t.rotateAround({1, 0, 0}, {0, 1, 0}, -90);
    EXPECT_TRUE(near(t.position(), {2, 0, 0}));
    EXPECT_TRUE(near(t.forward(), {0, 0, 1}));
}

TEST_F(Transform, SetParentKeepsTheWorldPoseUnlessAskedNotTo) {
    engine::Transform& parent = make("P", {10, 0, 0}, {0, 90, 0}, {2, 2, 2});
    engine::Transform& t = make("T", {1, 2, 3}, {0, 45, 0});
    const engine::Quat world = t.rotation();

    t.object().setParent(&parent.object());
    EXPECT_EQ(t.parent(), &parent);
    EXPECT_TRUE(near(t.position(), {1, 2, 3}));
    EXPECT_TRUE(sameRotation(t.rotation(), world));
    // The world turn of 45 under a parent turned 90 leaves -45, read as 315.
    EXPECT_TRUE(near(t.localEulerAngles(), {0, 315, 0}, kDegreeTolerance));

    t.object().setParent(nullptr);
    EXPECT_EQ(t.parent(), nullptr);
    EXPECT_TRUE(near(t.position(), {1, 2, 3}));
    // Without a parent, local and world values are the same, so the kept world pose is now in the
    // local fields.
    EXPECT_TRUE(near(t.localPosition(), {1, 2, 3}));
    EXPECT_TRUE(sameRotation(t.localRotation(), world));

    // Without keeping the pose, the local values stay and the world ones follow the parent.
    t.object().setParent(&parent.object(), false);
    EXPECT_TRUE(near(t.localPosition(), {1, 2, 3}));
    // (1, 2, 3) doubled is (2, 4, 6), turned 90 about Y is (6, 4, -2), and A's 10 along X makes
    // (16, 4, -2). The turns add up to 45 + 90 = 135.
    EXPECT_TRUE(near(t.position(), {16, 4, -2}));
    EXPECT_TRUE(near(t.eulerAngles(), {0, 135, 0}, kDegreeTolerance));
}

TEST_F(Transform, TheWorldPoseInOneWalkIsBitForBitTheSameAsEachValue) {
    // Turns on all three axes and uneven scales make nearly every step round, so a different order
    // of arithmetic would show up in the exact comparisons below.
    engine::Transform& a = make("A", {1, 2, 3}, {10, 20, 30}, {1.5f, 2, 0.5f});
    engine::Transform& b = make("B", {-4, 0.25f, 7}, {33, -71, 12}, {0.3f, 3, 1}, &a.object());
    engine::Transform& c = make("C", {0.1f, 0.2f, 0.3f}, {-5, 95, 170}, {2, 2, 2}, &b.object());
    for (const engine::Transform* t : {&a, &b, &c}) {
        const engine::Transform::WorldPose pose = t->worldPose();
        // Exact equality on purpose: worldPose must do the same arithmetic as the single getters,
        // so that callers can swap one for the other without any value shifting.
        EXPECT_EQ(pose.position, t->position()) << t->object().name();
        EXPECT_EQ(pose.rotation, t->rotation()) << t->object().name();
        EXPECT_EQ(pose.lossyScale, t->lossyScale()) << t->object().name();
    }
}

TEST_F(Transform, APoseSetThroughItsParentsFrameIsBitForBitThatOfSetPositionAndSetRotation) {
    engine::Transform& a = make("A", {3, -2, 5}, {10, 20, 30}, {1.5f, 0.5f, 2});
    engine::Transform& b = make("B", {-4, 0.25f, 7}, {33, -71, 12}, {0.3f, 3, 1}, &a.object());
    const engine::Vec3 world{1.7f, -3.1f, 12.9f};
    const engine::Quat turn = engine::quatFromEuler({17, -140, 63});
    // Covers a root parent, a nested one and none at all. The cast is needed because a braced list
    // must have one element type for auto to deduce.
    for (engine::Transform* parent : {&a, &b, static_cast<engine::Transform*>(nullptr)}) {
        engine::Transform& one =
            make("One", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, parent ? &parent->object() : nullptr);
        engine::Transform& two =
            make("Two", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, parent ? &parent->object() : nullptr);
        // Both objects start alike under the same parent, so a difference can come only from the
        // way the pose is set.
        one.setPosition(world);
        one.setRotation(turn);
        two.setPose(world, turn, engine::Transform::ParentFrame::of(parent));
        // The local values are compared because they are what is stored; equal ones under the same
        // parent also give equal world values.
        EXPECT_EQ(two.localPosition(), one.localPosition());
        EXPECT_EQ(two.localRotation(), one.localRotation());
    }
}

/// Checks every world value of `t` against the same local values laid out again as a new chain
/// (whose world values have never been read), after they were all read once before a change.
class KeptWorldValues : public Transform {
protected:
    // Builds the chain G, P, C, with O apart from it as a second place to hang things. O's uneven
    // scale and turn make a value still taken from the old chain stand out.
    KeptWorldValues() {
        grand_ = &make("G", {10, 0, 0}, {0, 90, 0}, {2, 2, 2});
        parent_ = &make("P", {0, 0, 1}, {0, 0, 90}, {1, 1, 1}, &grand_->object());
        child_ = &make("C", {1, 2, 3}, {30, 0, 0}, {1, 1, 1}, &parent_->object());
        other_ = &make("O", {-5, 3, 0}, {0, 0, 45}, {0.5f, 1, 1});
    }
    // Reads the pose, the matrix and the inverse, so that whatever is kept for each is filled in.
    // A value never read could not be out of date, and the check after a change would prove
    // nothing.
    static void readAll(const engine::Transform& t) {
        (void)t.worldPose();
        (void)t.localToWorld();
        (void)t.inverseTransformPoint({1, 1, 1});
    }
    void expectMatchesAFreshChain(const engine::Transform& t) {
        std::vector<const engine::Transform*> chain;
        // Walks from the transform up to its root, inserting at the front so that the list runs
        // root first and each copy below can be made under the one before it.
        for (const engine::Transform* link = &t; link; link = link->parent())
            chain.insert(chain.begin(), link);
        engine::SceneObject* under = nullptr;
        for (const engine::Transform* link : chain) {
            engine::Transform& copy = engine_.createObject("Copy", under).transform();
            copy.setLocalPosition(link->localPosition());
            copy.setLocalRotation(link->localRotation());
            copy.setLocalScale(link->localScale());
            // Each copy becomes the parent of the next. The chain holds at least the transform
            // itself, so this is not null after the loop.
            under = &copy.object();
        }
        const engine::Transform& fresh = under->transform();
        EXPECT_TRUE(near(t.position(), fresh.position()));
        EXPECT_TRUE(sameRotation(t.rotation(), fresh.rotation()));
        EXPECT_TRUE(near(t.lossyScale(), fresh.lossyScale()));
        EXPECT_TRUE(near(t.worldPose().position, fresh.position()));
        EXPECT_TRUE(near(t.up(), fresh.up()));
        const glm::mat4 kept = t.localToWorld();
        const glm::mat4 made = fresh.localToWorld();
        // Compares the three axes and the translation; the fourth component of each column is left
        // out.
        for (int column = 0; column < 4; ++column)
            EXPECT_TRUE(near(Vec3{kept[column]}, Vec3{made[column]})) << "column " << column;
        EXPECT_TRUE(
            near(t.inverseTransformPoint({4, -2, 7}), fresh.inverseTransformPoint({4, -2, 7})));
    }

    engine::Transform* grand_ = nullptr;
    engine::Transform* parent_ = nullptr;
    engine::Transform* child_ = nullptr;
    engine::Transform* other_ = nullptr;
};

TEST_F(KeptWorldValues, FollowEveryChangeOfTheTransformOrItsChain) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // Each row makes one kind of change to a chain whose values were all read just before. Both
    // the child and the link above it are then checked, since a change may have to reach either.
    const std::vector<Case> cases = {
        {"the grandparent moves",
         [this] {
             grand_->setLocalPosition({3, 4, 5});
         }},
        {"the grandparent is put in the world",
         [this] {
             grand_->setPosition({-1, 0, 8});
         }},
        {"the parent turns",
         [this] {
             parent_->rotate({0, 40, 0});
         }},
        {"the parent is scaled",
         [this] {
             parent_->setLocalScale({1, 3, 0.5f});
         }},
        {"the child itself moves",
         [this] {
             child_->translate({0, 1, 0});
         }},
        {"the child goes under another parent",
         [this] { child_->object().setParent(&other_->object(), false); }},
        {"the parent becomes a root", [this] { parent_->object().setParent(nullptr, false); }},
        {"the grandparent goes under another object",
         [this] { grand_->object().setParent(&other_->object(), false); }},
        {"the other object moves with the child under it",
         [this] {
             // Read again under the new parent before that parent turns, so the turn has to reach
             // the child through its new link and not the one it was built with.
             child_->object().setParent(&other_->object(), false);
             readAll(*child_);
             other_->setLocalEulerAngles({0, 0, 135});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // G's pose is put back at the start of each row, before readAll, so that the values kept
        // are those of the starting layout.
        grand_->setLocalPosition({10, 0, 0});
        grand_->setLocalEulerAngles({0, 90, 0});
        for (engine::Transform* t : {grand_, parent_, child_, other_}) readAll(*t);
        c.change();
        expectMatchesAFreshChain(*child_);
        expectMatchesAFreshChain(*parent_);
        // Back as it was, for the next row.
        child_->object().setParent(&parent_->object(), false);
        parent_->object().setParent(&grand_->object(), false);
        grand_->object().setParent(nullptr, false);
        parent_->setLocalEulerAngles({0, 0, 90});
        parent_->setLocalScale({1, 1, 1});
        child_->setLocalPosition({1, 2, 3});
    }
}

// A child added under an object whose values were read: one built from a prefab or a copy.
TEST_F(KeptWorldValues, FollowAChildAddedUnderAReadParent) {
    readAll(*parent_);
    // Made under O and read there, so the copy holds world values from O's chain. Moving it under
    // P, whose own values are already kept, must replace them.
    engine::SceneObject& copy = engine_.instantiate(child_->object(), &other_->object());
    readAll(copy.transform());
    copy.setParent(&parent_->object(), false);
    expectMatchesAFreshChain(copy.transform());
}

/// The names of the objects the engine listed as changed since the last drain, in order.
std::vector<std::string> drainChanges(engine::Engine& engine) {
    std::vector<std::string> names;
    // Draining also empties the list, so a call whose result is ignored serves to start afresh.
    engine.transformChanges().drain(
        [&](const engine::Transform& t) { names.push_back(t.object().name()); });
    return names;
}

TEST_F(Transform, ChangesAreListedOnceEachUntilDrained) {
    engine::Transform& parent = make("P", {10, 0, 0}, {0, 0, 0});
    engine::Transform& t = make("T", {1, 2, 3}, {0, 45, 0});
    engine::Transform& other = make("U", {0, 0, 0}, {0, 0, 0});
    // Nothing is kept before someone listens.
    t.setLocalPosition({4, 5, 6});
    EXPECT_TRUE(drainChanges(engine_).empty());
    // Creating the three objects and the write above came before this call, so none of them is
    // listed.
    engine_.transformChanges().listen();

    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> listed;
    };
    // The rows build on one another and are not undone: the first relies on T still being turned
    // 45, the last on T being under P. The order matters.
    const std::vector<Case> cases = {
        {"writing the values it has is no change",
         [&] {
             t.setLocalPosition(t.localPosition());
             t.setLocalRotation(t.localRotation());
             t.setLocalScale(t.localScale());
             t.setLocalEulerAngles({0, 45, 0});
         },
         {}},
        {"each change of pose, rotation or scale; a transform once however often it changes",
         [&] {
             // T changes three times but keeps the place of its first change, ahead of U.
             t.setLocalPosition({7, 0, 0});
             other.setLocalScale({2, 2, 2});
             t.setLocalRotation(engine::Quat{0, 0, 1, 0});
             t.setLocalEulerAngles({0, 90, 0});
         },
         {"T", "U"}},
        {"a new parent without keeping the world pose writes nothing, yet is a change",
         [&] { t.object().setParent(&parent.object(), false); },
         {"T"}},
        {"a change and its undoing before anyone looks is listed all the same",
         [&] {
             // T is under P by now and moves along in the world, yet only P is listed. The list
             // names the transform that was written, so a listener has to take its children into
             // account itself. Values are compared at each write, not at the drain, so ending
             // where it began does not take P off.
             parent.setLocalPosition({11, 0, 0});
             parent.setLocalPosition({10, 0, 0});
         },
         {"P"}},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(drainChanges(engine_), c.listed) << c.what;
    }
}

TEST_F(Transform, AListedTransformThatGoesAwayIsDroppedFromTheList) {
    // Listening starts before the objects are made, so making them fills the list; the drain below
    // clears it and leaves just the two moves that follow.
    engine_.transformChanges().listen();
    engine::Transform& gone = make("Gone", {0, 0, 0}, {0, 0, 0});
    engine::Transform& kept = make("Kept", {0, 0, 0}, {0, 0, 0});
    drainChanges(engine_);
    gone.setLocalPosition({1, 0, 0});
    kept.setLocalPosition({1, 0, 0});
    engine_.destroy(gone.object());
    frames(1);  // frees what was destroyed
    // drainChanges asks each listed transform for its object's name, so an entry left behind for
    // the freed object would be a read of dead memory, not merely an extra name.
    EXPECT_EQ(drainChanges(engine_), std::vector<std::string>{"Kept"});
}

}  // namespace
