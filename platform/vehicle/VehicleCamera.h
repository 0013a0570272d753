#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace render {
class Camera;
}

namespace vehicle {

class VehicleController;

/// A chase camera for a car, on an object with a render::Camera. After all updates of each
/// frame (step 8), with the frame's game time dt:
///  - it moves towards its place behind and above the target car (the current view's offset,
///    turned by the car's heading and by the orbit angles), closing 1 - e^(-followSpeed dt) of
///    the distance, and looks at the car; with no target it stays where it is;
///  - unless the game's field-of-view hook holds it, the field of view closes the fraction
///    5 dt (at most all) of the distance to `targetFieldOfView`;
///  - in keyboard mode, when the game's orbit gate allows, the movement of the pointer (the
///    earliest touch) turns the orbit angles by `orbitSpeed` degrees per pixel; in mobile mode
///    it takes no orbit input;
///  - pressing the view key ("c") changes to the next view and levels the orbit.
class VehicleCamera : public engine::Component {
public:
    VehicleController* target() const { return target_.get(); }
    /// Follows `car` from now on, starting at its place at once.
    void setTarget(VehicleController* car);
    /// Stops following; the camera stays where it is.
    void removeTarget() { target_ = nullptr; }

    float targetFieldOfView() const { return targetFieldOfView_; }
    void setTargetFieldOfView(float degrees) { targetFieldOfView_ = degrees; }
    std::size_t view() const { return view_; }
    /// Orbit angles, degrees: about the vertical (positive to the right) and up/down.
    engine::Vec2 orbit() const { return orbit_; }

    void onFirstFrame() override;
    void onLateUpdate() override;
    void reflect(engine::FieldVisitor& visitor) override;

private:
    void handleViewKey();
    void handleOrbit();
    void easeFieldOfView(double dt);
    engine::Vec3 wantedPosition(const VehicleController& car) const;
    void follow(double dt, bool snap);

    // Scene values.
    engine::Ref<VehicleController> target_;
    /// Each view's place relative to the car: x right, y up, z forward (negative: behind), m.
    std::vector<engine::Vec3> views_{{0.0f, 2.5f, -6.5f}, {0.0f, 4.5f, -11.0f}};
    /// Metres above the car's origin that the camera looks at.
    float lookHeight_ = 1.0f;
    /// Per second of game time.
    float followSpeed_ = 6.0f;
    /// Degrees.
    float targetFieldOfView_ = 60.0f;
    /// Degrees per pixel of pointer movement: x about the vertical, y up and down.
    engine::Vec2 orbitSpeed_{0.25f, 0.15f};
    std::string viewKey_ = "c";

    std::size_t view_ = 0;
    engine::Vec2 orbit_{0.0f, 0.0f};
    bool viewKeyDown_ = false;
    float heading_ = 0.0f;
};

}  // namespace vehicle
