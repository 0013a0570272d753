/*
 * Yields a pedal value where a headless hold outranks the pointers and a non-finite hold counts as
 * 0.
 */
#include "vehicle/Pedal.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

float Pedal::value() const {
    if (driven_) return *driven_;
    return isPressed() ? 1.0f : 0.0f;
}

void Pedal::holdAt(float value) {
    driven_ = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

}  // namespace vehicle
