#include "game/vehicle/TouchArea.h"

#include "engine/Instance.h"

namespace game {

TouchArea* TouchArea::Instance() {
    return engine::lookupInstance(instance);
}

void TouchArea::onCreate() {
    engine::registerInstance(instance, *this, engine::RegistrationPolicy::KeepFirstWhileLive);
}

// Only pointers that pressed the area are released on it: the router keeps each pressed
// pointer with the handler that took it.
void TouchArea::onPointerDown(const ui::PointerEvent&) {
    ControlsPressed = true;
}

void TouchArea::onPointerUp(const ui::PointerEvent&) {
    ControlsPressed = false;
}

}  // namespace game
