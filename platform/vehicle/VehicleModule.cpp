/*
 * Makes the vehicle code usable from scenes: it gives the engine's registry each component type
 * under a text name and gives the asset store a loader for the shared settings.
 */
#include "vehicle/VehicleModule.h"

#include "engine/Engine.h"
#include "vehicle/EngineSound.h"
#include "vehicle/OnScreenControls.h"
#include "vehicle/Pedal.h"
#include "vehicle/SteerButton.h"
#include "vehicle/SteeringWheel.h"
#include "vehicle/VehicleCamera.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleSettings.h"
#include "vehicle/Wheel.h"

namespace vehicle {

void installVehicle(engine::Engine& engine) {
    engine.registry().add<VehicleController>("VehicleController");
    engine.registry().add<Wheel>("Wheel");
    engine.registry().add<EngineSound>("EngineSound");
    // Besides its fields, the camera offers one operation by name.
    engine.registry()
        .add<VehicleCamera>("VehicleCamera")
        .operation("removeTarget", &VehicleCamera::removeTarget);
    engine.registry().add<OnScreenControls>("OnScreenControls");
    engine.registry().add<Pedal>("Pedal");
    engine.registry().add<SteerButton>("SteerButton");
    engine.registry().add<SteeringWheel>("SteeringWheel");
    // loadSettings() asks the store for this type, so it depends on this loader.
    engine.assets().addLoader<VehicleSettings>(&VehicleSettings::load,
                                               engine::AssetStore::Kind::Unchanging);
}

}  // namespace vehicle
