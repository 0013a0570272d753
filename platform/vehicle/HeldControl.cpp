/*
 * Tracks the pointers pressing a control by id, so with two fingers on it, lifting one leaves it
 * held.
 */
#include "vehicle/HeldControl.h"

#include <algorithm>

namespace vehicle {

void HeldControl::onPointerDown(const ui::PointerEvent& event) {
    if (!isActiveAndEnabled()) return;
    if (std::find(pointers_.begin(), pointers_.end(), event.pointerId) == pointers_.end())
        pointers_.push_back(event.pointerId);
}

// Unlike a press, a release also counts while inactive.
void HeldControl::onPointerUp(const ui::PointerEvent& event) {
    std::erase(pointers_, event.pointerId);
}

void HeldControl::onDisable() {
    pointers_.clear();
    keyHeld_ = false;
    padHeld_ = false;
}

}  // namespace vehicle
