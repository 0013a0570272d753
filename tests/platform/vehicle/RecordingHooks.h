#pragma once

#include <cstddef>
#include <vector>

#include "vehicle/VehicleController.h"
#include "vehicle/VehicleHooks.h"

namespace vehicle_test {

/// Game hooks that record their calls and answer as a test sets them.
class RecordingHooks : public vehicle::VehicleHooks {
public:
    struct MotorCall {
        std::size_t wheel;
        float torque;
    };

    float wheelMotorStep(vehicle::VehicleController& car, std::size_t wheelIndex,
                         float torque) override {
        (void)car;
        motorCalls.push_back({wheelIndex, torque});
        return cutTorque ? 0.0f : torque;
    }
    void groundContactStep(vehicle::VehicleController& car) override {
        bool any = false;
        for (std::size_t i = 0; i < car.wheelCount(); ++i) any = any || car.wheelOnGround(i);
        contactCalls.push_back(any);
        if (trackAir) car.isInAir = !any;
    }
    bool inputStep(vehicle::VehicleController& car) override {
        (void)car;
        ++inputCalls;
        return readInput;
    }
    bool onScreenControlsStep(vehicle::OnScreenControls& controls) override {
        (void)controls;
        ++controlsCalls;
        return updateControls;
    }
    bool holdFieldOfView(vehicle::VehicleCamera& camera) override {
        (void)camera;
        return holdFov;
    }
    bool orbitAllowed(vehicle::VehicleCamera& camera) override {
        (void)camera;
        ++orbitCalls;
        return allowOrbit;
    }

    bool cutTorque = false;
    bool readInput = true;
    bool updateControls = true;
    bool holdFov = false;
    bool allowOrbit = true;
    /// Keep the car's `isInAir` from its wheels, as the game does.
    bool trackAir = false;

    std::vector<MotorCall> motorCalls;
    /// Per call: whether any wheel touched the ground.
    std::vector<bool> contactCalls;
    int inputCalls = 0;
    int controlsCalls = 0;
    int orbitCalls = 0;
};

}  // namespace vehicle_test
