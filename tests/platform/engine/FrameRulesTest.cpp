// The frame rules of timed sequences, scheduled calls, time and fixed steps, pinned with a
// fixed frame time.
#include <cmath>
#include <optional>
#include <vector>

#include "engine/Engine.h"
#include "support/EngineFixture.h"

namespace {

using engine::Engine;
using engine::Sequence;
using testing_support::EngineFixture;

/// Records the frame in which each of its sequences reached a point.
class Recorder : public engine::Component {
public:
    // Frame numbers in the order the marks were made. All sequences of one recorder share this
    // list, so it also shows which resumed first within a frame.
    std::vector<std::uint64_t> marks;

    // The list is taken by value so that it lives in the coroutine's own frame. A reference to the
    // caller's temporary would dangle after the first wait.
    Sequence Chain(std::vector<double> waits) {
        for (double w : waits) co_await engine::seconds(w);
        mark();
    }
    Sequence RealChain(double w) {
        co_await engine::realSeconds(w);
        mark();
    }
    Sequence ZeroWait() {
        mark();
        co_await engine::seconds(0);
        mark();
    }
    Sequence NextFrameTwice() {
        co_await engine::nextFrame();
        mark();
        co_await engine::nextFrame();
        mark();
    }
    // Has no end of its own, so it stops only from outside, as when its object is destroyed.
    Sequence Forever() {
        for (;;) {
            co_await engine::seconds(0.5);
            mark();
        }
    }
    Sequence Child() {
        co_await engine::seconds(0.1);
        mark();
    }
    // The child marks before the parent does, so two equal marks mean that no frame passed between
    // the child's end and the parent's resumption.
    Sequence Parent() {
        co_await Child();
        mark();
    }
    Sequence WaitFor(std::function<bool()> condition) {
        co_await engine::until(std::move(condition));
        mark();
    }

    // Passes finished so far. A new pass starts while this is below maxRuns, so with maxRuns left
    // at 0 one pass runs.
    int runs = 0;
    int maxRuns = 0;
    /// Restarts itself by name, as the intro tour does.
    Sequence Restarting() {
        mark();
        co_await engine::seconds(0.1);
        co_await engine::seconds(1.5);
        // The new pass runs at once up to its first wait, so its mark falls in the frame in which
        // the old pass ends.
        if (++runs < maxRuns) start("Restarting");
    }

    // Between frames the count is that of the last frame run: after three frames a mark gives 3,
    // and one made during the next frame gives 4.
    void mark() { marks.push_back(engine().frameCount()); }
};

class FrameRules : public EngineFixture {
protected:
    FrameRules() {
        // start("Restarting") finds the method by this name, so it must be registered before a
        // test starts it.
        engine_.registry().add<Recorder>("Recorder").operation("Restarting", &Recorder::Restarting);
    }
    Recorder& recorder() { return object("recorder").addComponent<Recorder>(); }
};

struct ChainCase {
    double frameTime;
    double startAfterSeconds;  // game time already elapsed when the chain starts
    std::uint64_t expectedFrames;
};

class WaitChain : public FrameRules, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(WaitChain, EndsAFixedNumberOfFramesAfterItStarts) {
    const ChainCase c = GetParam();
    // Rounded, since a quotient just under a whole number would lose a frame when cut off: 3600 s
    // at 1/60 s must give 216000 frames.
    frames(static_cast<int>(std::llround(c.startAfterSeconds / c.frameTime)), c.frameTime);
    Recorder& r = recorder();
    const std::uint64_t start = engine_.frameCount();
    r.start(r.Chain({0.1, 1.8, 0.3}));
    frames(200, c.frameTime);
    ASSERT_EQ(r.marks.size(), 1u);
    EXPECT_EQ(r.marks[0] - start, c.expectedFrames);
}

// The cases that start after an hour expect the same counts, so rounding in a large game time must
// not lengthen or shorten a wait.
INSTANTIATE_TEST_SUITE_P(FrameTimes, WaitChain,
                         ::testing::Values(ChainCase{1.0 / 60.0, 0.0, 132},  // 6 + 108 + 18
                                           ChainCase{1.0 / 50.0, 0.0, 110},  // 5 + 90 + 15
                                           ChainCase{1.0 / 60.0, 3600.0, 132},
                                           ChainCase{1.0 / 50.0, 3600.0, 110}));

// Each pass takes 6 + 90 frames. Five take 480, so 600 frames leave room for a wrong sixth mark to
// show.
TEST_F(FrameRules, SequenceRestartedByNameTakes96FramesPerRun) {
    Recorder& r = recorder();
    r.maxRuns = 5;
    r.start("Restarting");
    frames(600);
    ASSERT_EQ(r.marks.size(), 5u);
    for (std::size_t i = 1; i < r.marks.size(); ++i) EXPECT_EQ(r.marks[i] - r.marks[i - 1], 96u);
}

TEST_F(FrameRules, StartRunsTheBodyAtOnceAndAZeroWaitResumesNextFrame) {
    frames(3);
    Recorder& r = recorder();
    r.start(r.ZeroWait());
    ASSERT_EQ(r.marks, std::vector<std::uint64_t>{3});  // inside the call
    frames(1);
    EXPECT_EQ(r.marks, (std::vector<std::uint64_t>{3, 4}));
}

// The condition holds from the start, yet its mark is 1 and not 0. The second 1 in the list is
// that mark, made after the first sequence's.
TEST_F(FrameRules, NextFrameAndConditionsNeverResumeInTheFrameTheyBegan) {
    Recorder& r = recorder();
    r.start(r.NextFrameTwice());
    r.start(r.WaitFor([] { return true; }));
    frames(2);
    EXPECT_EQ(r.marks, (std::vector<std::uint64_t>{1, 1, 2}));
}

TEST_F(FrameRules, ParentResumesInTheStepInWhichItsChildEnds) {
    Recorder& r = recorder();
    r.start(r.Parent());
    frames(10);
    EXPECT_EQ(r.marks, (std::vector<std::uint64_t>{6, 6}));
}

// At scale zero the 0.5 s real wait ends at frame 30 while the game wait stands still. From frame
// 60 each frame adds 1/120 s, so 0.1 s takes 12 more and ends at 72.
TEST_F(FrameRules, RealTimeWaitsIgnoreTheTimeScaleAndGameWaitsStopAtZero) {
    Recorder& r = recorder();
    engine_.setTimeScale(0.0);
    r.start(r.RealChain(0.5));
    r.start(r.Chain({0.1}));
    frames(60);
    EXPECT_EQ(r.marks, std::vector<std::uint64_t>{30});
    EXPECT_DOUBLE_EQ(engine_.gameTime(), 0.0);
    engine_.setTimeScale(0.5);
    frames(12);  // 0.1 s of game time at half speed
    EXPECT_EQ(r.marks, (std::vector<std::uint64_t>{30, 72}));
}

TEST_F(FrameRules, SequenceKeepsRunningWhileItsObjectIsHiddenAndEndsWhenDestroyed) {
    Recorder& r = recorder();
    r.start(r.Forever());
    r.object().setActive(false);
    // Marks fall at frames 30 and 60, and the 61st frame is slack.
    frames(61);
    EXPECT_EQ(r.marks.size(), 2u);
    EXPECT_EQ(engine_.sequences().runningCount(), 1u);
    engine_.destroy(r.object());
    frames(1);
    EXPECT_EQ(engine_.sequences().runningCount(), 0u);
}

TEST_F(FrameRules, AResultPostedFromAnotherThreadResumesInTheFrameItArrives) {
    Recorder& r = recorder();
    engine::Completion<int> result;
    int got = 0;
    // Everything is passed as a parameter, not captured: the lambda object dies at the end of this
    // statement, while parameters are kept in the coroutine. The two references are to objects
    // that outlast it.
    r.start([](engine::Completion<int> c, int& out, Recorder& rec) -> Sequence {
        out = co_await c;
        rec.mark();
    }(result, got, r));
    frames(3);
    // The posted copy completes the one the sequence awaits, so copies of a completion share one
    // result.
    engine_.dispatcher().post([result]() mutable { result.complete(42); });
    frames(1);
    EXPECT_EQ(got, 42);
    EXPECT_EQ(r.marks, std::vector<std::uint64_t>{4});
}

TEST_F(FrameRules, ASceneLoadWaitResumesInTheFrameAfterTheSwitch) {
    engine_.startScene("plain_a");
    Recorder& r = recorder();
    // The sequence ends with its object, so the object must outlive the scene switch for the wait
    // to resume.
    engine_.keepAcrossLoads(r.object());
    r.start([](Engine* e, Recorder& rec) -> Sequence {
        co_await e->loadSceneAsync("plain_b");
        rec.mark();
    }(&engine_, r));
    frames(3);
    EXPECT_EQ(engine_.activeScene()->name(), "plain_b");
    EXPECT_EQ(r.marks, std::vector<std::uint64_t>{2});  // switched at the end of frame 1
}

// Even a zero delay waits for frame 1. The second call is made after that frame, and 0.5 s is 30
// frames, hence 31.
TEST_F(FrameRules, ScheduledCallNeverRunsInTheFrameItWasScheduled) {
    Recorder& r = recorder();
    std::vector<std::uint64_t> ran;
    r.schedule("Zero", 0.0, [&] { ran.push_back(engine_.frameCount()); });
    frames(1);
    r.schedule("Late", 0.5, [&] { ran.push_back(engine_.frameCount()); });
    frames(40);
    EXPECT_EQ(ran, (std::vector<std::uint64_t>{1, 31}));
}

TEST_F(FrameRules, CallsUnderOneNameAllRunAndOneCancelRemovesThemAll) {
    Recorder& r = recorder();
    int calls = 0;
    r.schedule("CallFail", 0.2, [&] { ++calls; });
    r.schedule("CallFail", 0.3, [&] { ++calls; });
    // 0.5 s, past both delays.
    frames(30);
    EXPECT_EQ(calls, 2);

    r.schedule("CallFail", 0.2, [&] { ++calls; });
    r.schedule("CallFail", 0.3, [&] { ++calls; });
    EXPECT_TRUE(r.isScheduled("CallFail"));
    r.cancelScheduled("CallFail");
    EXPECT_FALSE(r.isScheduled("CallFail"));
    frames(30);
    EXPECT_EQ(calls, 2);
}

TEST_F(FrameRules, DueCallsRunByDueTimeThenInOrderAndCanCancelEachOther) {
    Recorder& r = recorder();
    std::vector<std::string> order;
    r.schedule("B", 0.2, [&] { order.push_back("B"); });
    // C is due in the same frame as A, but A was scheduled first and cancels it before its turn. B
    // was scheduled before them all and still runs last, being due later.
    r.schedule("A", 0.1, [&] {
        order.push_back("A");
        r.cancelScheduled("C");
    });
    r.schedule("C", 0.1, [&] { order.push_back("C"); });
    r.schedule("D", 0.1, [&] { order.push_back("D"); });
    // No call is due yet after this frame. The 0.3 s that follow stay under the cap on game frame
    // time, so they count in full.
    frames(1);
    // One long frame makes all of them due together.
    engine_.runFrame(0.3);
    EXPECT_EQ(order, (std::vector<std::string>{"A", "D", "B"}));
}

TEST_F(FrameRules, ScheduledCallsEndWithTheirComponent) {
    Recorder& r = recorder();
    int calls = 0;
    r.schedule("Later", 0.1, [&] { ++calls; });
    engine_.destroy(r.object());
    frames(10);
    EXPECT_EQ(calls, 0);
}

// The cap of a third of a second holds for game time alone; real time takes the whole second.
TEST_F(FrameRules, GameFrameTimeIsCappedAndScaled) {
    engine_.runFrame(1.0);
    EXPECT_DOUBLE_EQ(engine_.realTime(), 1.0);
    EXPECT_DOUBLE_EQ(engine_.gameFrameTime(), 1.0 / 3.0);
    engine_.setTimeScale(0.5);
    engine_.runFrame(0.1);
    EXPECT_DOUBLE_EQ(engine_.gameFrameTime(), 0.05);
    EXPECT_DOUBLE_EQ(engine_.realFrameTime(), 0.1);
}

/// Counts its physics steps.
class Stepper : public engine::Component {
public:
    int steps = 0;
    void onPhysicsStep() override { ++steps; }
};

// A step is 0.02 s of game time: 50 in the first second, none at scale zero, then 25 in a second
// at half speed, which makes 75.
TEST_F(FrameRules, FixedStepsFollowGameTimeAndStopAtTimeScaleZero) {
    Stepper& s = object("stepper").addComponent<Stepper>();
    frames(60);  // 1 s
    EXPECT_EQ(s.steps, 50);
    engine_.setTimeScale(0.0);
    frames(60);
    EXPECT_EQ(s.steps, 50);
    engine_.setTimeScale(0.5);
    frames(60);
    EXPECT_EQ(s.steps, 75);
}

// 216000 frames are 3600 s, or 180000 steps of 0.02 s. The last check also needs the hour to leave
// no part of a step behind that would alter the two steps in 0.04 s.
TEST(FixedStepClock, CountsWholeStepsWithoutDrift) {
    engine::FixedStepClock clock;
    int total = 0;
    for (int i = 0; i < 216000; ++i) total += clock.advance(1.0 / 60.0);  // an hour
    EXPECT_EQ(total, 180000);
    EXPECT_EQ(clock.advance(0.0), 0);
    EXPECT_EQ(clock.advance(0.04), 2);
}

}  // namespace
