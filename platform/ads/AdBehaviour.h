#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace ads {

/// How a shown ad ends.
enum class AdOutcome {
    Watched,  ///< played to its end: the reward is earned, then the ad closes
    Closed,   ///< closed early: no reward
};

inline constexpr std::array<std::pair<std::string_view, AdOutcome>, 2> kAdOutcomeNames = {{
    {"watched", AdOutcome::Watched},
    {"closed", AdOutcome::Closed},
}};

/// The local network's behaviour, service-wide. A load or show takes the behaviour in force when
/// it starts. Frame counts are frames of the engine's loop.
struct AdBehaviour {
    /// Without fill a load fails instead of completing loaded.
    bool available = true;
    AdOutcome outcome = AdOutcome::Watched;
    /// A load begun in frame N completes (or fails) in frame N + loadFrames, after the
    /// every-frame steps (0: at once).
    int loadFrames = 1;
    /// A show begun in frame N ends in frame N + playFrames (at the earliest the next frame), after
    /// the every-frame steps; a reward earned then reaches the main thread in the frame after.
    int playFrames = 60;
};

}  // namespace ads
