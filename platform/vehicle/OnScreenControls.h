#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "vehicle/DriveInput.h"

namespace vehicle {

class Pedal;
class SteerButton;
class SteeringWheel;
class Vehicles;

/// The on-screen driving controls, on an object of a canvas (usually the canvas itself), with
/// the controls as its descendants: gas and brake pedals, left and right arrow buttons and a
/// steering wheel. The cars read them in mobile mode (the last ones created are read).
///
/// Shown: while the controller type is mobile and a player car is registered, the pedals are
/// active and, by the mobile steering mode, either the arrow buttons or the steering wheel;
/// otherwise all of them are hidden. This is checked on every announcement of the Vehicles
/// service (at once) and every frame (for changes made straight to the settings).
///
/// Each frame in mobile mode (the first time the controls are read or their every-frame step,
/// whichever comes first) the game's on-screen controls hook is asked; when it allows, the
/// headless drive is applied to the controls, the steering wheel springs back and the values
/// are sampled. Otherwise the values of the last update stay.
class OnScreenControls : public engine::Component {
public:
    /// Gas and brake 0..1 and steering -1..1 of the last update.
    DriveInput values();
    /// Whether the controls are shown now.
    bool shown() const { return shown_; }

    Pedal* gasPedal() const { return gasPedal_.get(); }
    Pedal* brakePedal() const { return brakePedal_.get(); }
    SteerButton* leftButton() const { return leftButton_.get(); }
    SteerButton* rightButton() const { return rightButton_.get(); }
    SteeringWheel* steeringWheel() const { return steeringWheel_.get(); }

    void onCreate() override;
    void onFirstFrame() override;
    void onUpdate() override;
    void onDestroy() override;
    void reflect(engine::FieldVisitor& visitor) override;

private:
    Vehicles& vehicles() const;
    bool mobile() const;
    void refreshShown();
    void updateOnce();
    void applyDrive();
    DriveInput sample() const;

    engine::Ref<Pedal> gasPedal_;
    engine::Ref<Pedal> brakePedal_;
    engine::Ref<SteerButton> leftButton_;
    engine::Ref<SteerButton> rightButton_;
    engine::Ref<SteeringWheel> steeringWheel_;

    DriveInput values_;
    bool shown_ = false;
    bool appliedShown_ = false;
    bool drivenLastUpdate_ = false;
    std::uint64_t updatedFrame_ = UINT64_MAX;
    int listener_ = 0;
};

}  // namespace vehicle
