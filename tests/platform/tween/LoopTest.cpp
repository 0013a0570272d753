/*
 * Checks that repeating tweens stand where the time since their start puts them, after a few
 * frames and after ten minutes. Updates are recorded through onUpdate, and the last one is
 * compared with a value worked out from the elapsed time. Even legs of a ping-pong run forward and
 * odd legs backward, while a loop starts each pass from the beginning. The final test looks at the
 * transform instead, and at how it reports the jump between two passes.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "TweenFixture.h"

namespace {

using tween::Ease;
using tween::LoopMode;
using tween_test::Update;

class LoopTest : public tween_test::TweenFixture {};

TEST_F(LoopTest, LoopsAndPingPongsStandWhereTheirPhaseSays) {
    struct Row {
        LoopMode mode;
        Ease curve;
        int frame;  // at 60 frames per second, of a one-second tween from 0 to 10
        float expected;
        const char* what;
    };
    // Frame 165 is 2.75 s: two full passes and a phase of 0.75, hence 7.5. On the way back the
    // curve gets the remaining fraction: frame 75 is 1.25 s, so InQuad gives 0.75 * 0.75 * 10 =
    // 5.625.
    const Row rows[] = {
        {LoopMode::Loop, Ease::Linear, 15, 2.5f, "first pass"},
        {LoopMode::Loop, Ease::Linear, 60, 0.0f, "at the boundary a loop shows its start"},
        {LoopMode::Loop, Ease::Linear, 90, 5.0f, "second pass"},
        {LoopMode::Loop, Ease::Linear, 165, 7.5f, "third pass"},
        {LoopMode::PingPong, Ease::Linear, 30, 5.0f, "on the way out"},
        {LoopMode::PingPong, Ease::Linear, 60, 10.0f, "turns on the target"},
        {LoopMode::PingPong, Ease::Linear, 75, 7.5f, "on the way back"},
        {LoopMode::PingPong, Ease::Linear, 120, 0.0f, "back at the start"},
        {LoopMode::PingPong, Ease::Linear, 210, 5.0f, "second way back"},
        {LoopMode::PingPong, Ease::InQuad, 75, 5.625f, "the way back retraces the curve"},
        {LoopMode::None, Ease::Linear, 150, 10.0f, "no loop: stays ended on the target"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto& owner = object("Owner");
        std::vector<Update> updates;
        tweens_.value(owner, 0.0f, 10.0f, 1.0)
            .loop(row.mode)
            .ease(row.curve)
            .onUpdate(record(updates));
        frames(row.frame);
        ASSERT_FALSE(updates.empty());
        EXPECT_NEAR(updates.back().value, row.expected, 1e-4f);
        EXPECT_EQ(tweens_.isTweening(owner), row.mode != LoopMode::None);
        // The rows share one engine, and a loop never ends by itself. Without this it would go on
        // recording into updates after that vector is gone.
        tweens_.cancelAll(owner);
    }
}

// A 0.7 s leg does not divide into 1/60 s frames, so an implementation that restarted each leg
// from the frame it noticed the end would drift by up to a frame per leg.
TEST_F(LoopTest, KeepPhaseOverTenMinutes) {
    auto& owner = object("Owner");
    std::vector<Update> loop;
    std::vector<Update> pingPong;
    // Moves the clock off zero, so a phase counted from the start of the game instead of from the
    // request would show.
    frames(3);
    const double start = engine_.gameTime();
    tweens_.value(owner, 0.0f, 1.0f, 0.7).loop(LoopMode::Loop).onUpdate(record(loop));
    tweens_.value(owner, 0.0f, 1.0f, 0.7).loop(LoopMode::PingPong).onUpdate(record(pingPong));
    // 36017 frames are about 600.283 s, or 857.548 legs. Leg 857 is odd, so the ping-pong is on
    // its way back: the loop should stand near 0.548 and the ping-pong near 0.452.
    frames(10 * 60 * 60 + 17);

    const double legs = (engine_.gameTime() - start) / 0.7;
    const double phase = legs - std::floor(legs);
    EXPECT_NEAR(loop.back().value, phase, 1e-4);
    const bool back = static_cast<long>(std::floor(legs)) % 2 == 1;
    EXPECT_NEAR(pingPong.back().value, back ? 1.0 - phase : phase, 1e-4);
    EXPECT_EQ(tweens_.runningCount(), 2u);
}

}  // namespace

namespace {

TEST_F(LoopTest, ALoopsJumpBackToItsStartIsNotMarkedAsMotion) {
    auto& platform = object("Platform");
    tweens_.moveLocal(platform, {0, 0, 10}, 1.0).loop(tween::LoopMode::Loop);
    bool jumpSeenAsJump = false;
    float last = 0.0f;
    // 130 frames go past the end of the one-second loop twice, at about frames 60 and 120.
    for (int i = 0; i < 130; ++i) {
        frames(1);
        const float z = platform.transform().localPosition().z;
        // z only falls when the loop starts over. That frame must not be flagged as continuous
        // motion, while a frame in which z grows must be.
        if (z < last) jumpSeenAsJump = !platform.transform().continuousMotion();
        if (z > last) {
            EXPECT_TRUE(platform.transform().continuousMotion()) << i;
        }
        last = z;
    }
    EXPECT_TRUE(jumpSeenAsJump);
}

}  // namespace
