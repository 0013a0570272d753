/*
 * Keeps the ids of the pointers pressing an enabled control, each once so that one release clears
 * it; disabling the control forgets them all.
 */
#include "vehicle/SteerButton.h"

#include <algorithm>

namespace vehicle {

void SteerButton::onPointerDown(const ui::PointerEvent& event) {
    if (!isActiveAndEnabled()) return;
    if (std::find(pointers_.begin(), pointers_.end(), event.pointerId) == pointers_.end())
        pointers_.push_back(event.pointerId);
}

void SteerButton::onPointerUp(const ui::PointerEvent& event) {
    std::erase(pointers_, event.pointerId);
}

void SteerButton::onDisable() {
    pointers_.clear();
}

}  // namespace vehicle
