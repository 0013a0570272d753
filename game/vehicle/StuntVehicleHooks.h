#pragma once

#include "vehicle/VehicleHooks.h"

namespace game {

/// The game's stunt rules inside the vehicle controller and its camera: the coasting
/// slow-down, air detection with the slow nose-down pitch and the landing sound (none for the
/// touch-down of a car just shown), no player input before the level starts or after the
/// finish, no on-screen control updates after the finish, the camera's field-of-view hold, and
/// the orbit gate of the touch area. With no level controller the level counts as neither
/// started nor complete, and player input is read.
class StuntVehicleHooks : public vehicle::VehicleHooks {
public:
    float wheelMotorStep(vehicle::VehicleController& car, std::size_t wheelIndex,
                         float torque) override;
    void groundContactStep(vehicle::VehicleController& car) override;
    bool inputStep(vehicle::VehicleController& car) override;
    bool onScreenControlsStep(vehicle::OnScreenControls& controls) override;
    bool holdFieldOfView(vehicle::VehicleCamera& camera) override;
    bool orbitAllowed(vehicle::VehicleCamera& camera) override;

    /// The air-control spin: the car turns only about its own right axis, at 0.1 rad/s.
    static void RotateStraight(vehicle::VehicleController& car);

private:
    static void playLandingSound(vehicle::VehicleController& car);
};

}  // namespace game
