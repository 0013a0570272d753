/*
 * Holds the wheel while steer is not zero and releases it once, at the first zero after its own
 * turn.
 */
#include "WheelTurn.h"

#include "vehicle/SteeringWheel.h"

namespace app {

void WheelTurn::turn(vehicle::SteeringWheel* wheel, float steer) {
    // Returning here leaves turning_ as it was, so a pending release still happens at a later
    // zero.
    if (!wheel || !wheel->isActiveAndEnabled()) return;
    if (steer != 0.0f) {
        wheel->holdAt(steer);
        turning_ = true;
        return;
    }
    if (turning_) wheel->release();
    turning_ = false;
}

}  // namespace app
