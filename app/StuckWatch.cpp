/*
 * Keeps one span of game time per resting spot, restarts it when the car strays or the level stops
 * running, and latches once it lasts long enough.
 */
#include "StuckWatch.h"

#include "engine/Time.h"

namespace app {

bool StuckWatch::observe(double gameTime, const engine::Vec3& position, bool levelRunning) {
    if (stuck_) return true;
    if (!levelRunning) {
        since_.reset();
        return false;
    }
    // The distance is taken from the span's first position, not the previous frame's, so slow
    // steady motion adds up and restarts it.
    if (!since_ || glm::length(position - spot_) > kReach) {
        since_ = gameTime;
        spot_ = position;
        return false;
    }
    stuck_ = engine::isReached(gameTime, *since_ + kSeconds);
    return stuck_;
}

}  // namespace app
