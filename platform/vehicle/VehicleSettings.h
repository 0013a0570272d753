#pragma once

#include <filesystem>
#include <memory>

#include "engine/Asset.h"

namespace engine {
class Engine;
}

namespace vehicle {

/// Where the cars take their input from.
enum class ControllerType { Keyboard = 0, Mobile = 1 };

/// How the on-screen controls steer. Any other value steers with the buttons.
enum class SteeringMode { Buttons = 0, Wheel = 2 };

/// The settings all cars share, from content/vehicle/settings.json. The asset store keeps one
/// object per engine; the game changes it in memory and it is never written back.
///
/// File: {"kind": "VehicleSettings", "controllerType": 0 | 1, "selectedControllerIndex": INT,
///        "mobileSteeringMode": 0 | 2, "maxCrashSoundVolume": 0..1}; every key but "kind" may
/// be left out (the defaults below).
class VehicleSettings : public engine::Asset {
public:
    static constexpr const char* kPath = "vehicle/settings.json";

    /// Reads a settings file; throws engine::AssetError when it is not one or a value is bad.
    static std::shared_ptr<VehicleSettings> load(const std::filesystem::path& file);

    ControllerType controllerType = ControllerType::Keyboard;
    /// Kept in step with the controller type by the switches (0 keyboard, 1 mobile).
    int selectedControllerIndex = 0;
    SteeringMode mobileSteeringMode = SteeringMode::Buttons;
    /// Volume 0..1 of the car sounds the game plays from the crash clips.
    float maxCrashSoundVolume = 1.0f;
};

/// The engine's shared settings, or none when content/vehicle/settings.json is missing or is
/// not vehicle settings; settings with a bad value are also none, with a log line saying why.
std::shared_ptr<VehicleSettings> loadSettings(engine::Engine& engine);

}  // namespace vehicle
