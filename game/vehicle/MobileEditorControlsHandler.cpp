/*
 * Switches the shared vehicle settings between keyboard and on-screen input. Each car scene starts
 * hidden on the first frame, and AutoChange later brings the controls in.
 */
#include "game/vehicle/MobileEditorControlsHandler.h"

#include "engine/Engine.h"
#include "engine/Instance.h"
#include "vehicle/VehicleSettings.h"
#include "vehicle/Vehicles.h"

namespace game {

void MobileEditorControlsHandler::onCreate() {
    engine::registerInstance(mee, *this, engine::RegistrationPolicy::LastCreatedWins);
    // Loaded here so that HideControls finds the settings on the first frame.
    vehicleSettings = vehicle::loadSettings(engine());
}

void MobileEditorControlsHandler::onFirstFrame() {
    HideControls();
}

void MobileEditorControlsHandler::HideControls() {
    if (!vehicleSettings) return;
    vehicleSettings->controllerType = vehicle::ControllerType::Keyboard;
    vehicleSettings->selectedControllerIndex = 0;
}

void MobileEditorControlsHandler::ShowControls() {
    if (!vehicleSettings) return;
    vehicleSettings->controllerType = vehicle::ControllerType::Mobile;
    vehicleSettings->selectedControllerIndex = 1;
}

void MobileEditorControlsHandler::AutoChange() {
    // The settings are changed first, so they already say Mobile when the switch is announced.
    ShowControls();
    engine().service<vehicle::Vehicles>().switchController(1);
}

}  // namespace game
