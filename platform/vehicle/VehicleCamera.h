#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "vehicle/CameraClearance.h"
#include "vehicle/CameraShake.h"

namespace render {
class Camera;
}

namespace vehicle {

class VehicleController;

/// A chase camera for a car, on an object with a render::Camera. After all updates of each
/// frame (step 8), with the frame's game time dt:
///  - the place it chases moves towards the spot behind and above the target car (the current
///    view's offset, turned by the car's heading and by the orbit angles), closing
///    1 - e^(-followSpeed dt) of the distance; "above" is the car's own up, less its roll, while
///    it is on the road (eased, so in a loop the view turns with the car and looks along the
///    track) and turns back to the world's up while it is in the air;
///  - the camera goes to that place unless something solid stands between it and a point
///    `lookHeight` above the car: then it is pulled in front of it (and raised), and it never
///    enters the car's own box (CameraClearance); it looks at that point; the lens' near
///    plane is kept small enough that it never cuts into a wall beside the camera; with no
///    target it stays where it is;
///  - a landing of the car (its `isInAir` ending) shakes the view, the harder the faster it
///    came down (CameraShake); a car that is settling does not shake it;
///  - unless the game's field-of-view hook holds it, the field of view closes the fraction
///    5 dt (at most all) of the distance to `targetFieldOfView`, widened by up to
///    `speedKick` degrees as the car nears its top speed;
///  - in keyboard mode, when the game's orbit gate allows, the movement of the pointer (the
///    earliest touch) turns the orbit angles by `orbitSpeed` degrees per pixel; in mobile mode
///    it takes no orbit input;
///  - pressing the view key ("c") changes to the next view and levels the orbit.
class VehicleCamera : public engine::Component {
public:
    /// Metres of free space kept around the camera.
    static constexpr float kClearRadius = 0.3f;

    VehicleController* target() const { return target_.get(); }
    /// Follows `car` from now on, starting at its place at once.
    void setTarget(VehicleController* car);
    /// Stops following; the camera stays where it is.
    void removeTarget();

    float targetFieldOfView() const { return targetFieldOfView_; }
    void setTargetFieldOfView(float degrees) { targetFieldOfView_ = degrees; }
    /// What the field of view eases towards now: the target with the top-speed widening.
    float wantedFieldOfView() const;
    /// Metres from the pivot above the car to the camera in the last frame it followed.
    float distance() const { return clearance_.distance(); }
    /// Degrees the landing shake can still reach; 0 when the view is still.
    float shakeStrength() const { return shake_.strength(); }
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
    void keepNearPlaneClear();
    void turnFrame(const VehicleController& car, double dt, bool snap);
    engine::Vec3 lookPoint(const VehicleController& car) const;
    engine::Vec3 wantedPosition(const VehicleController& car) const;
    void watchLanding(const VehicleController& car, double dt, bool snap);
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
    /// Degrees added to the field of view at top speed.
    float speedKick_ = 4.0f;
    /// Degrees per pixel of pointer movement: x about the vertical, y up and down.
    engine::Vec2 orbitSpeed_{0.25f, 0.15f};
    std::string viewKey_ = "c";

    std::size_t view_ = 0;
    engine::Vec2 orbit_{0.0f, 0.0f};
    bool viewKeyDown_ = false;
    /// The car's frame as the camera sees it: unit vectors, `forward_` square to `up_`.
    engine::Vec3 up_{0.0f, 1.0f, 0.0f};
    engine::Vec3 forward_{0.0f, 0.0f, 1.0f};
    /// The place the camera chases, before anything in the way pulls it in.
    engine::Vec3 chase_{0.0f, 0.0f, 0.0f};
    CameraClearance clearance_{kClearRadius};
    CameraShake shake_;
    bool wasInAir_ = false;
    /// Fastest recent downward speed in the air, metres per second (0 while settling).
    float fallSpeed_ = 0.0f;
};

}  // namespace vehicle
