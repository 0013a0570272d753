#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/EngineService.h"
#include "engine/Ref.h"
#include "vehicle/DriveInput.h"
#include "vehicle/VehicleHooks.h"
#include "vehicle/VehicleSettings.h"

namespace engine {
class Engine;
}

namespace vehicle {

class OnScreenControls;
class VehicleController;

/// The engine's vehicle service (`engine.service<Vehicles>()`): the shared settings, the
/// registered player car and on-screen controls, the game's hooks, and the headless drive.
class Vehicles : public engine::EngineService {
public:
    using Listener = std::function<void()>;

    explicit Vehicles(engine::Engine& engine);

    /// The shared settings (`loadSettings`); when there are none, defaults kept here.
    VehicleSettings& settings();

    /// Sets the controller type and the matching selected-controller index (0 keyboard,
    /// 1 mobile), announcing nothing.
    void setControllerType(ControllerType type);
    /// Switches the main controller to `index` (0 keyboard, any other mobile): sets the type
    /// and the index, then announces the change.
    void switchController(int index);

    /// Listeners hear every switch of the controller and every change of the player car.
    /// Returns an id for `removeListener`.
    int addListener(Listener listener);
    void removeListener(int id);

    /// The car that reads player input: a VehicleController on an object tagged "Player"
    /// registers itself while it is enabled (the last one enabled wins). None when there is none.
    VehicleController* player() const { return player_.get(); }
    void setPlayer(VehicleController* car);
    /// Clears the player car only if it is `car`.
    void unregisterPlayer(const VehicleController& car);

    /// The on-screen controls the cars read in mobile mode (the last one created).
    OnScreenControls* controls() const { return controls_.get(); }
    void setControls(OnScreenControls* controls);

    /// Installs the game's hooks; none restores the defaults.
    void setHooks(std::shared_ptr<VehicleHooks> hooks);
    VehicleHooks& hooks() { return hooks_ ? *hooks_ : defaultHooks_; }

    /// Headless driving: holds these inputs until changed, through the source the controller
    /// type selects. Keyboard: gas, brake and steer as given. Mobile: the pedals held at gas and
    /// brake; the left arrow held at steer <= -0.5, the right one at steer >= 0.5; the steering
    /// wheel turned to steer x its maximum angle. Values are clamped to their ranges.
    void drive(float gas, float brake, float steer);
    void stopDriving() { driving_.reset(); }
    const std::optional<DriveInput>& driving() const { return driving_; }

private:
    void announce();

    engine::Engine& engine_;
    std::shared_ptr<VehicleSettings> settings_;
    VehicleSettings fallback_;
    bool settingsLooked_ = false;
    engine::Ref<VehicleController> player_;
    engine::Ref<OnScreenControls> controls_;
    std::shared_ptr<VehicleHooks> hooks_;
    VehicleHooks defaultHooks_;
    std::optional<DriveInput> driving_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListener_ = 1;
};

}  // namespace vehicle
