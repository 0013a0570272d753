#pragma once

namespace engine {
class Engine;
}

namespace vehicle {

/// Registers the vehicle component types ("VehicleController", "Wheel", "VehicleCamera",
/// "OnScreenControls", "Pedal", "SteerButton", "SteeringWheel") and the loader of the shared
/// vehicle settings.
void installVehicle(engine::Engine& engine);

}  // namespace vehicle
