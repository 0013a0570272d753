/*
 * Checks how tweens end or begin while others are running: when their object is destroyed, when
 * they are cancelled, and when a callback does either or requests new ones. Each test starts
 * tweens, advances whole frames and then looks at the recorded updates and the running count. A
 * tween updates once per frame, so the number of records tells in which frame it stopped. The
 * callback tests also rely on tweens advancing in the order they were requested.
 */
#include <vector>

#include <gtest/gtest.h>

#include "TweenFixture.h"

namespace {

using engine::Vec3;
using tween_test::Update;

class LifetimeTest : public tween_test::TweenFixture {};

TEST_F(LifetimeTest, TweensOfADestroyedObjectEndWithoutAnotherCall) {
    auto& doomed = object("Doomed");
    auto& other = object("Other");
    std::vector<Update> move;
    std::vector<Update> value;
    std::vector<Update> survivor;
    tweens_.moveLocal(doomed, Vec3{10, 0, 0}, 1.0).onUpdate(record(move));
    tweens_.rotateLocal(doomed, Vec3{0, 90, 0}, 1.0);
    tweens_.value(doomed, 0.0f, 1.0f, 1.0).onUpdate(record(value));
    tweens_.moveLocal(other, Vec3{10, 0, 0}, 1.0).onUpdate(record(survivor));
    frames(10);

    engine_.destroy(doomed);
    // The three tweens of the destroyed object are gone at once, before another frame runs.
    EXPECT_EQ(tweens_.runningCount(), 1u);
    frames(60);
    // One update for each of the 10 frames before the destruction and none in the 60 after it. The
    // survivor had 70 frames for a tween of 60, so it has finished.
    EXPECT_EQ(move.size(), 10u);
    EXPECT_EQ(value.size(), 10u);
    EXPECT_EQ(survivor.back().value, 1.0f);
    EXPECT_EQ(other.transform().localPosition(), (Vec3{10, 0, 0}));
}

TEST_F(LifetimeTest, CancelStopsATweenWhereItIsAndCancelAllOnlyThatObjects) {
    auto& a = object("A");
    auto& b = object("B");
    auto move = tweens_.moveLocal(a, Vec3{10, 0, 0}, 1.0);
    tweens_.rotateLocal(a, Vec3{0, 90, 0}, 1.0);
    tweens_.moveLocal(b, Vec3{10, 0, 0}, 1.0);
    frames(30);

    tweens_.cancel(move);
    // Only the move was cancelled. The rotation on the same object still runs, so the object
    // counts as tweening until cancelAll.
    EXPECT_TRUE(tweens_.isTweening(a));
    tweens_.cancelAll(a);
    EXPECT_FALSE(tweens_.isTweening(a));
    EXPECT_TRUE(tweens_.isTweening(b));
    // Taken after 30 of 60 frames, halfway through the move. Cancelling neither jumps to the
    // target nor goes back to the start.
    const Vec3 stopped = a.transform().localPosition();
    const auto turned = a.transform().localRotation();
    move.delay(0.0).ease(tween::Ease::OutBack);  // a handle of a cancelled tween does nothing
    frames(30);
    EXPECT_EQ(a.transform().localPosition(), stopped);
    EXPECT_EQ(a.transform().localRotation(), turned);
    EXPECT_EQ(b.transform().localPosition(), (Vec3{10, 0, 0}));
}

TEST_F(LifetimeTest, ACallbackMayCancelTweensThisOneAndLaterOnes) {
    auto& box = object("Box");
    std::vector<Update> first;
    std::vector<Update> later;
    // Both handles are declared before the callback that captures them by reference. They are
    // assigned when the requests return, and the callback first runs in frames(), so it sees valid
    // handles.
    tween::TweenHandle self;
    tween::TweenHandle next;
    self = tweens_.value(box, 0.0f, 1.0f, 1.0).onUpdate([&](float v) {
        first.push_back({engine_.frameCount(), v});
        // The third call cancels both tweens. The later one has not had its turn in that frame, so
        // it stays at two updates while this one has three.
        if (first.size() < 3) return;
        tweens_.cancel(next);
        tweens_.cancel(self);
    });
    next = tweens_.value(box, 0.0f, 1.0f, 1.0).onUpdate(record(later));
    frames(10);
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(later.size(), 2u);  // not updated in the frame it was cancelled
    EXPECT_EQ(tweens_.runningCount(), 0u);
}

TEST_F(LifetimeTest, ACallbackMayDestroyItsOwnObjectOrAnotherTweensObject) {
    auto& self = object("Self");
    auto& victim = object("Victim");
    std::vector<Update> victimUpdates;
    int selfCalls = 0;
    tweens_.moveLocal(self, Vec3{1, 0, 0}, 1.0).onUpdate([&](float) {
        // On the second call the victim goes first, before its own tween's turn, which leaves it
        // with one update. Destroying self then ends the tween whose callback is still running,
        // and the rotation requested after it.
        if (++selfCalls < 2) return;
        engine_.destroy(victim);
        engine_.destroy(self);
    });
    tweens_.moveLocal(victim, Vec3{1, 0, 0}, 1.0).onUpdate(record(victimUpdates));
    tweens_.rotateLocal(self, Vec3{0, 90, 0}, 1.0);
    frames(10);
    EXPECT_EQ(selfCalls, 2);
    EXPECT_EQ(victimUpdates.size(), 1u);
    EXPECT_EQ(tweens_.runningCount(), 0u);
}

TEST_F(LifetimeTest, TweensRequestedByACallbackWaitForTheNextFrame) {
    auto& owner = object("Owner");
    std::vector<Update> spawned;
    bool spawnedOnce = false;
    tweens_.value(owner, 0.0f, 1.0f, 1.0).onUpdate([&](float) {
        // std::exchange sets the flag and returns its old value, so only the first call spawns
        // tweens.
        if (std::exchange(spawnedOnce, true)) return;
        // Enough requests to grow the list many times over while the tweens advance.
        for (int i = 0; i < 200; ++i)
            tweens_.value(owner, 0.0f, 1.0f, 1.0).onUpdate(record(spawned));
    });
    frames(1);
    EXPECT_TRUE(spawned.empty());
    // The owner's tween plus its 200 requests. They already count as running, though none has been
    // updated yet.
    EXPECT_EQ(tweens_.runningCount(), 201u);
    frames(1);
    // An assertion that stops the test, because front() on an empty vector is undefined.
    ASSERT_EQ(spawned.size(), 200u);
    EXPECT_EQ(spawned.front().frame, 2u);
}

}  // namespace
