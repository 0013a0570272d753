#pragma once

#include <cstddef>

namespace vehicle {

class OnScreenControls;
class VehicleCamera;
class VehicleController;

/// The points where a game fits its own rules into the cars, their controls and camera. The
/// game installs one object on the Vehicles service (`Vehicles::setHooks`); every default here
/// changes nothing. All calls come on the main thread.
///
/// In each physics step (frame step 4, before the world steps) a car calls, in this order:
/// `groundContactStep` once (from its second step in the world on: wheel contact is that of the
/// last world step), then `wheelMotorStep` once per powered wheel in wheel order. Forces and
/// velocities set there act in the coming world step. In each frame (step 5) the player car
/// calls `inputStep`, and the on-screen controls call `onScreenControlsStep` while the
/// controller type is mobile; the vehicle camera calls its two hooks in step 8.
class VehicleHooks {
public:
    virtual ~VehicleHooks() = default;

    /// `torque` is the wheel's motor torque for this step in newton metres, negative when it
    /// drives backwards (0 when the car coasts or brakes); the wheel is driven with the
    /// returned value.
    virtual float wheelMotorStep(VehicleController& car, std::size_t wheelIndex, float torque) {
        (void)car;
        (void)wheelIndex;
        return torque;
    }
    /// Each wheel's ground contact is known (`VehicleController::wheelOnGround`).
    virtual void groundContactStep(VehicleController& car) { (void)car; }
    /// Whether the player car reads player input this frame; when not, its last inputs stay.
    virtual bool inputStep(VehicleController& car) {
        (void)car;
        return true;
    }
    /// Whether the on-screen controls update this frame; when not, their values stay.
    virtual bool onScreenControlsStep(OnScreenControls& controls) {
        (void)controls;
        return true;
    }
    /// Whether the vehicle camera keeps its field of view this frame instead of easing it.
    virtual bool holdFieldOfView(VehicleCamera& camera) {
        (void)camera;
        return false;
    }
    /// Asked each frame in keyboard mode: whether pointer movement orbits the camera.
    virtual bool orbitAllowed(VehicleCamera& camera) {
        (void)camera;
        return true;
    }
};

}  // namespace vehicle
