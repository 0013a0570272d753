/*
 * Works out where a tween stands from the clock values alone and keeps nothing between calls.
 */
#include "LoopMode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Time.h"

namespace tween {

std::vector<std::pair<std::string, LoopMode>> loopModeNames() {
    return {{"none", LoopMode::None}, {"loop", LoopMode::Loop}, {"pingPong", LoopMode::PingPong}};
}

Progress progressAt(LoopMode mode, double now, double start, double duration) {
    if (mode == LoopMode::None || !(duration > 0.0)) {
        if (engine::isReached(now, start + duration)) return {1.0f, true};
        // Guards the division below: a run without duration that is not yet due stays at its
        // start.
        if (!(duration > 0.0)) return {0.0f, false};
        return {static_cast<float>(std::clamp((now - start) / duration, 0.0, 1.0)), false};
    }
    // With start 1, duration 2 and now 8.5, cycles is 3.75: three whole legs and 0.75 of the next.
    // Leg 3 is odd, so a ping-pong runs backward and shows 0.25, while a loop shows 0.75.
    const double cycles = std::max(now - start, 0.0) / duration;
    double legs = std::floor(cycles);
    double within = cycles - legs;
    // A leg boundary within the due tolerance counts as reached, as a run's end does.
    if ((1.0 - within) * duration <= engine::kDueTolerance) {
        legs += 1.0;
        within = 0.0;
    }
    const bool backward = mode == LoopMode::PingPong && (static_cast<std::uint64_t>(legs) & 1u);
    return {static_cast<float>(backward ? 1.0 - within : within), false,
            static_cast<std::uint64_t>(legs)};
}

}  // namespace tween
