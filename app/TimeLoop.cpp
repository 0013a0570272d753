/*
 * Runs engine frames one at a time and turns waiting steps into a number of frames or a condition
 * checked after each. Both ways go through frame(), which also lets the actions finish their work
 * on the frame just run. The failure is shared by reference, so one set elsewhere during a frame
 * ends the wait too.
 */
#include "TimeLoop.h"

#include <algorithm>
#include <cmath>

#include "HeadlessRunner.h"
#include "StepActions.h"
#include "TranscriptRecorder.h"
#include "engine/Engine.h"
#include "engine/StateValues.h"

namespace app {

void TimeLoop::frame() {
    engine_.dispatcher().waitForIdle();
    engine_.runFrame(frameTime_);
    // A load error is recorded only when no failure is set, so the first one is kept.
    if (engine_.loadError() && !failure_) failure_ = Failure{kBadScript, *engine_.loadError()};
    actions_.afterFrame();
}

long long TimeLoop::framesFor(double seconds) const {
    // Rounds to the nearest frame: 1 s at 0.03 s a frame is 33.3, so 33 frames.
    return std::llround(seconds / frameTime_);
}

template <class Done>
void TimeLoop::advanceUntil(const Step& step, const Done& done) {
    // Even a timeout of 0 gets one frame, because the condition is tested only after a frame.
    const long long limit = std::max(1LL, framesFor(step.timeout));
    for (long long n = 0; n < limit; ++n) {
        frame();
        if (failure_ || done()) return;
    }
    failure_ = Failure::of(step, kStepFailed,
                           "timed out after " + nlohmann::json(step.timeout).dump() + " s");
}

void TimeLoop::advance(const Step& step) {
    switch (step.kind) {
        case Step::Kind::Frames:
        case Step::Kind::Seconds: {
            const long long n =
                step.kind == Step::Kind::Frames ? step.frames : framesFor(step.seconds);
            for (long long f = 0; f < n && !failure_; ++f) frame();
            return;
        }
        case Step::Kind::UntilLog:
            // Counting starts before the first frame, so lines logged earlier do not satisfy the
            // step.
            recorder_.countLines(step.text);
            advanceUntil(step, [&] { return recorder_.counted() >= step.count; });
            recorder_.stopCounting();
            return;
        case Step::Kind::UntilScene:
            recorder_.forgetScenes();
            advanceUntil(step, [&] { return recorder_.sceneHasStarted(step.text); });
            return;
        case Step::Kind::UntilValue: {
            const auto reached = [&] { return values_.read(engine_, step.text) == step.value; };
            // A value already reached costs no frame, unlike the log and scene waits, which run at
            // least one.
            if (reached()) return;
            advanceUntil(step, reached);
            return;
        }
        default:
            return;
    }
}

}  // namespace app
