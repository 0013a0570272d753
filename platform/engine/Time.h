#pragma once

#include <cstdint>

namespace engine {

/// Something due at `due` seconds is reached once the clock is within this of it.
inline constexpr double kDueTolerance = 1e-6;
/// The game frame time never exceeds this (real seconds), so a stall does not tunnel physics.
inline constexpr double kMaxGameFrameTime = 1.0 / 3.0;
/// Length of one physics step in seconds of game time.
inline constexpr double kFixedStep = 0.02;

inline bool isReached(double now, double due) {
    return now >= due - kDueTolerance;
}

/// The fixed-step clock: counts whole physics steps in the accumulated game time. Steps are
/// counted, not accumulated, so their boundaries do not drift over a long session.
class FixedStepClock {
public:
    /// Adds a frame's game time and returns how many fixed steps fall due in it.
    int advance(double gameFrameTime) {
        elapsed_ += gameFrameTime;
        int due = 0;
        while (isReached(elapsed_, static_cast<double>(stepsDone_ + 1) * kFixedStep)) {
            ++stepsDone_;
            ++due;
        }
        return due;
    }
    std::uint64_t stepsDone() const { return stepsDone_; }

private:
    double elapsed_ = 0.0;
    std::uint64_t stepsDone_ = 0;
};

}  // namespace engine
