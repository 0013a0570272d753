/*
 * Turns the settings file into a checked VehicleSettings object, and keeps two kinds of failure
 * apart. A file that is something else raises NotSettingsError, which loadSettings() turns into a
 * silent null; a bad value raises a plain AssetError, which it logs before returning null.
 */
#include "vehicle/VehicleSettings.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"

namespace vehicle {

namespace {

using Json = nlohmann::json;

/// The file is some other resource (or not JSON at all): none, without a diagnostic.
class NotSettingsError : public engine::AssetError {
public:
    using engine::AssetError::AssetError;
};

// A missing key gives the fallback; the library's conversion error is rethrown as an AssetError
// naming the key, so loadSettings() can log it.
template <class T>
T read(const Json& json, const char* key, T fallback) {
    if (!json.contains(key)) return fallback;
    try {
        return json.at(key).get<T>();
    } catch (const Json::exception&) {
        throw engine::AssetError(std::string("vehicle settings: '") + key + "' has the wrong type");
    }
}

// Checks the type first because the JSON library would convert 1.5 to the int 1 without complaint.
int readInt(const Json& json, const char* key, int fallback) {
    if (json.contains(key) && !json.at(key).is_number_integer())
        throw engine::AssetError(std::string("vehicle settings: '") + key + "' is not an integer");
    return read(json, key, fallback);
}

}  // namespace

std::shared_ptr<VehicleSettings> VehicleSettings::load(const std::filesystem::path& file) {
    std::ifstream in(file);
    // With exceptions off, broken or empty text yields a discarded value, tested next.
    const Json json = Json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.is_object() || json.value("kind", "") != "VehicleSettings")
        throw NotSettingsError(file.string() + " is not vehicle settings");

    auto settings = std::make_shared<VehicleSettings>();
    const int type = readInt(json, "controllerType", 0);
    if (type != 0 && type != 1)
        throw engine::AssetError("vehicle settings: controllerType must be 0 or 1");
    settings->controllerType = static_cast<ControllerType>(type);
    // The type is the fallback, so a file giving only controllerType 1 also gets index 1.
    settings->selectedControllerIndex = readInt(json, "selectedControllerIndex", type);
    settings->mobileSteeringMode =
        static_cast<SteeringMode>(readInt(json, "mobileSteeringMode", 0));
    const float volume = read(json, "maxCrashSoundVolume", 1.0f);
    if (!(volume >= 0.0f && volume <= 1.0f))
        throw engine::AssetError("vehicle settings: maxCrashSoundVolume must be within 0..1");
    settings->maxCrashSoundVolume = volume;
    return settings;
}

std::shared_ptr<VehicleSettings> loadSettings(engine::Engine& engine) {
    if (!std::filesystem::is_regular_file(engine.contentDir() / VehicleSettings::kPath))
        return nullptr;
    // NotSettingsError derives from AssetError, so its handler must come first or the silent case
    // would be logged.
    try {
        return engine.assets().load<VehicleSettings>(VehicleSettings::kPath);
    } catch (const NotSettingsError&) {
        return nullptr;
    } catch (const engine::AssetError& error) {
        engine.log().write(error.what());
        return nullptr;
    }
}

}  // namespace vehicle
