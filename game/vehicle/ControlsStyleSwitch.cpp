/*
 * Keeps the on-screen controls, the vehicle settings' steering mode and the stored preference in
 * step. ChangeControls updates them together, and the first frame replays the stored choice
 * through it.
 */
#include "game/vehicle/ControlsStyleSwitch.h"

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "game/play/GamePrefs.h"
#include "vehicle/VehicleSettings.h"
#include "vehicle/Vehicles.h"

namespace game {

void ControlsStyleSwitch::reflect(engine::FieldVisitor& v) {
    v.field("SteerControl", SteerControl);
    v.field("ButtonControl", ButtonControl);
}

void ControlsStyleSwitch::onFirstFrame() {
    const int stored = GamePrefs::ControlTypeIndex();
    // Stored values and styles are numbered the opposite way round: a stored 1 calls style 0,
    // which selects the wheel and stores 1 again, so replaying leaves the preference unchanged.
    if (stored == 0) ChangeControls(1);
    if (stored == 1) ChangeControls(0);
}

void ControlsStyleSwitch::ChangeControls(int style) {
    if (style != 0 && style != 1) return;
    const bool wheel = style == 0;
    if (SteerControl) SteerControl->setActive(!wheel);
    if (ButtonControl) ButtonControl->setActive(wheel);
    engine().service<vehicle::Vehicles>().settings().mobileSteeringMode =
        wheel ? vehicle::SteeringMode::Wheel : vehicle::SteeringMode::Buttons;
    GamePrefs::setControlTypeIndex(wheel ? 1 : 0);
}

}  // namespace game
