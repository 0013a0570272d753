#pragma once

#include <optional>

#include "Failure.h"

namespace engine {
class Engine;
class StateValues;
}  // namespace engine

namespace app {

class StepActions;
class TranscriptRecorder;

/// Advances a run's time: whole frames of the script's frame time, and the steps that wait
/// (`frames`, `seconds`, `until_*`). Each frame waits first for the work other threads started,
/// so that what they post lands on a fixed frame. Stops at the run's first failure.
class TimeLoop {
public:
    TimeLoop(engine::Engine& engine, double frameTime, const engine::StateValues& values,
             TranscriptRecorder& recorder, StepActions& actions, std::optional<Failure>& failure)
        : engine_(engine),
          frameTime_(frameTime),
          values_(values),
          recorder_(recorder),
          actions_(actions),
          failure_(failure) {}

    void frame();
    /// Runs a step that advances time.
    void advance(const Step& step);

private:
    long long framesFor(double seconds) const;
    /// Frames until `done` holds after one, or the step's timeout.
    template <class Done>
    void advanceUntil(const Step& step, const Done& done);

    engine::Engine& engine_;
    double frameTime_;
    const engine::StateValues& values_;
    TranscriptRecorder& recorder_;
    StepActions& actions_;
    std::optional<Failure>& failure_;
};

}  // namespace app
