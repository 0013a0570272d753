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

void Pedal::onPointerDown(const ui::PointerEvent& event) {
    if (!isActiveAndEnabled()) return;
    if (std::find(pointers_.begin(), pointers_.end(), event.pointerId) == pointers_.end())
        pointers_.push_back(event.pointerId);
}

void Pedal::onPointerUp(const ui::PointerEvent& event) {
    std::erase(pointers_, event.pointerId);
}

void Pedal::onDisable() {
    pointers_.clear();
}

}  // namespace vehicle
