/*
 * Holds the state that cars, controls and the game share, and tells listeners when the controller
 * is switched or the player car changes. Both changes end in announce(), while
 * setControllerType(), setControls(), setHooks() and drive() just store their values.
 */
#include "vehicle/Vehicles.h"

#include <algorithm>
#include <cmath>

#include "vehicle/OnScreenControls.h"
#include "vehicle/VehicleController.h"

namespace vehicle {

namespace {

// Clamping would let NaN through, so non-finite input becomes 0: an infinite gas gives 0, not 1.
float clampInput(float value, float low, float high) {
    return std::isfinite(value) ? std::clamp(value, low, high) : 0.0f;
}

}  // namespace

Vehicles::Vehicles(engine::Engine& engine) : engine_(engine) {}

VehicleSettings& Vehicles::settings() {
    if (!settingsLooked_) {
        // Set before loading, so a failed lookup is not repeated and fallback_ serves from then
        // on.
        settingsLooked_ = true;
        settings_ = loadSettings(engine_);
    }
    return settings_ ? *settings_ : fallback_;
}

void Vehicles::setControllerType(ControllerType type) {
    VehicleSettings& s = settings();
    s.controllerType = type;
    s.selectedControllerIndex = type == ControllerType::Mobile ? 1 : 0;
}

void Vehicles::switchController(int index) {
    VehicleSettings& s = settings();
    s.controllerType = index == 0 ? ControllerType::Keyboard : ControllerType::Mobile;
    s.selectedControllerIndex = index;
    announce();
}

int Vehicles::addListener(Listener listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void Vehicles::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void Vehicles::setPlayer(VehicleController* car) {
    // Setting the same car again announces nothing.
    if (player_ == car) return;
    player_ = car;
    announce();
}

void Vehicles::unregisterPlayer(const VehicleController& car) {
    // When another car has since taken over, the earlier one unregistering must not clear it.
    if (player_.get() == &car) setPlayer(nullptr);
}

void Vehicles::setControls(OnScreenControls* controls) {
    controls_ = controls;
}

void Vehicles::setHooks(std::shared_ptr<VehicleHooks> hooks) {
    hooks_ = std::move(hooks);
}

void Vehicles::drive(float gas, float brake, float steer) {
    driving_ = DriveInput{clampInput(gas, 0.0f, 1.0f), clampInput(brake, 0.0f, 1.0f),
                          clampInput(steer, -1.0f, 1.0f)};
}

void Vehicles::announce() {
    // A listener may add or remove listeners: walk a copy, skipping those removed meanwhile.
    const auto snapshot = listeners_;
    // The copy also keeps a listener's function alive while it removes itself; one added during
    // the walk first hears the next announcement.
    for (const auto& [id, listener] : snapshot) {
        const bool live = std::any_of(listeners_.begin(), listeners_.end(),
                                      [id = id](const auto& entry) { return entry.first == id; });
        if (live) listener();
    }
}

}  // namespace vehicle
