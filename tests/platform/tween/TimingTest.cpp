/*
 * Checks when a tween advances, in which frame it ends and which clock it counts. The tests ask
 * tweens_ for a value tween on an owner object, step the engine with frames(), then compare a log
 * of frame numbers and values with what the elapsed time should give. The tween's callback fills
 * that log through a reference, so the log must outlive the tween: the two table-driven tests let
 * the tween end, or cancel it, before the row's log goes out of scope.
 */
#include <vector>

#include <gtest/gtest.h>

#include "TweenFixture.h"

namespace {

using tween_test::kFrame;
using tween_test::RunInUpdate;
using tween_test::Update;

class TimingTest : public tween_test::TweenFixture {};

TEST_F(TimingTest, FirstAdvanceIsInTheFrameAfterTheRequest) {
    auto& owner = object("Owner");
    std::vector<Update> fromUpdate;
    std::vector<Update> fromCallback;
    frames(2);
    // Requested in frame 3's every-frame step, before that frame's tweens advance.
    owner.addComponent<RunInUpdate>([&] {
        // `requested` lives inside the stored callback, so it keeps its value between calls:
        // std::exchange returns false on the first call only, and later calls log their value
        // without asking for another tween.
        tweens_.value(owner, 0.0f, 1.0f, 1.0).onUpdate([&, requested = false](float v) mutable {
            fromUpdate.push_back({engine_.frameCount(), v});
            if (std::exchange(requested, true)) return;
            // Requested while the tweens advance in frame 4.
            tweens_.value(owner, 0.0f, 1.0f, 1.0).onUpdate(record(fromCallback));
        });
    });
    frames(1);
    EXPECT_TRUE(fromUpdate.empty());
    frames(1);
    ASSERT_EQ(fromUpdate.size(), 1u);
    EXPECT_EQ(fromUpdate[0].frame, 4u);
    EXPECT_NEAR(fromUpdate[0].value, kFrame, 1e-6);
    // The second tween was added while the tweens were advancing, and must not be advanced in that
    // same pass.
    EXPECT_TRUE(fromCallback.empty());
    frames(1);
    ASSERT_EQ(fromCallback.size(), 1u);
    EXPECT_EQ(fromCallback[0].frame, 5u);
    EXPECT_NEAR(fromCallback[0].value, kFrame, 1e-6);
}

TEST_F(TimingTest, EndsInTheFrameThatReachesDelayPlusDurationOnTheTarget) {
    struct Row {
        double frameTime;
        double seconds;
        double delay;
        int firstUpdate;  // frames after the request
        int lastUpdate;
        const char* what;
    };
    const Row rows[] = {
        {1.0 / 60.0, 1.0, 0.0, 1, 60, "one second at 60 frames per second"},
        {1.0 / 50.0, 1.0, 0.0, 1, 50, "one second at 50 frames per second"},
        {1.0 / 50.0, 0.1, 0.0, 1, 5,
         "five frames sum a hair under 0.1 s: reached within tolerance"},
        {1.0 / 60.0, 0.5, 0.25, 15, 45,
         "the delay holds the first update back; it starts at `from`"},
        {1.0 / 60.0, 0.0, 0.0, 1, 1, "no duration: ends in the first advance"},
        {1.0 / 50.0, 0.0, 0.1, 5, 5, "no duration after a delay"},
        {1.0 / 60.0, -1.0, -1.0, 1, 1, "negative times count as none"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Requested after some frames: the tween counts from the request's frame time, not 0.
        frames(7, row.frameTime);
        // Taken between frames, so the first advance of the tween below falls in frame requested +
        // 1; the rows count their frames from here.
        const std::uint64_t requested = engine_.frameCount();
        auto& owner = object("Owner");
        std::vector<Update> updates;
        tweens_.value(owner, -1.0f, 2.5f, row.seconds).delay(row.delay).onUpdate(record(updates));
        // Three frames more than needed: an update after the end would show up in the log and
        // break the checks on the last frame and the count.
        frames(row.lastUpdate + 3, row.frameTime);

        ASSERT_FALSE(updates.empty());
        EXPECT_EQ(updates.front().frame, requested + static_cast<std::uint64_t>(row.firstUpdate));
        EXPECT_EQ(updates.back().frame, requested + static_cast<std::uint64_t>(row.lastUpdate));
        // Both ends count: with a delay of 0.25 s and a duration of 0.5 s at 60 frames per second,
        // frames 15 to 45 give 31 updates.
        EXPECT_EQ(updates.size(), static_cast<std::size_t>(row.lastUpdate - row.firstUpdate + 1));
        // Compared exactly: the last update gives the target itself, not a value interpolated
        // close to it.
        EXPECT_EQ(updates.back().value, 2.5f);
        // Rows with no duration have a single update, so this condition also keeps the division by
        // row.seconds away from zero. For 0.1 s at 50 frames per second the first value is -1 +
        // 3.5 * 0.2 = -0.3.
        if (updates.size() > 1) {
            EXPECT_FLOAT_EQ(updates.front().value,
                            row.delay > 0.0
                                ? -1.0f
                                : -1.0f + 3.5f * static_cast<float>(row.frameTime / row.seconds));
            EXPECT_LT(updates[updates.size() - 2].value, 2.5f);
        }
        EXPECT_FALSE(tweens_.isTweening(owner));
        EXPECT_EQ(tweens_.runningCount(), 0u);
    }
}

TEST_F(TimingTest, GameTimeFollowsTheTimeScaleAndRealTimeDoesNot) {
    struct Row {
        double timeScale;
        bool realTime;
        double delay;
        float afterHalfASecond;  // of real time, for a one-second tween from 0 to 1
    };
    const Row rows[] = {
        {1.0, false, 0.0, 0.5f},  {0.5, false, 0.0, 0.25f}, {0.0, false, 0.0, 0.0f},
        {0.5, false, 0.1, 0.15f}, {0.5, true, 0.0, 0.5f},   {0.0, true, 0.0, 0.5f},
        {0.0, true, 0.25, 0.25f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "time scale " << row.timeScale << (row.realTime ? " real" : " game")
                     << " delay " << row.delay);
        engine_.setTimeScale(row.timeScale);
        auto& owner = object("Owner");
        std::vector<Update> updates;
        auto handle =
            tweens_.value(owner, 0.0f, 1.0f, 1.0).delay(row.delay).onUpdate(record(updates));
        if (row.realTime) handle.realTime();
        frames(30);
        // Holds at time scale 0 too: a game-time tween still calls back, with its start value.
        ASSERT_FALSE(updates.empty());
        // The delay runs on the same clock as the tween. At scale 0.5 half a second gives 0.25 s
        // of game time, less the delay of 0.1 leaves 0.15; in real time 0.5 - 0.25 leaves 0.25
        // whatever the scale.
        EXPECT_NEAR(updates.back().value, row.afterHalfASecond, 1e-5);
        EXPECT_TRUE(tweens_.isTweening(owner));
        // The tween is unfinished and its callback refers to this row's `updates`, so it must go
        // before the next row runs frames.
        tweens_.cancelAll(owner);
    }
}

}  // namespace
