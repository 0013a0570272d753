#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace physics {
class Rigidbody;
}
namespace render {
class Camera;
}
namespace vehicle {
class VehicleController;
}

namespace game {

/// The level-complete camera: once the finish is reached it takes the main camera off the car
/// and circles the car; right after the finish it narrows the field of view. It turns its own
/// object, so it sits on the object of the level's main camera.
class LC_Cam : public engine::Component {
public:
    /// Field of view, degrees, that `moveCam` closes in on.
    static constexpr float kCloseFieldOfView = 30.0f;
    /// Fraction of the remaining field of view closed per second of game time.
    static constexpr float kCloseRate = 10.0f;
    /// Orbit speed about the car, degrees per second of game time.
    static constexpr float kOrbitDegreesPerSecond = 10.0f;
    /// Seconds of game time after its first frame at which it takes the level's car.
    static constexpr double kGetCarDelay = 1.0;

    /// The level's one level-complete camera, set when it is created.
    static inline engine::Ref<LC_Cam> instance;
    /// While true, the main camera's field of view closes in on 30.
    bool moveCam = false;

    void onCreate() override;
    void onFirstFrame() override;
    void onUpdate() override;

    /// Once the level is complete, each call looks at the car, keeps the vehicle camera off it,
    /// damps the car and turns one frame's worth of the orbit about the world up axis.
    void RotateCam();

private:
    void GetCar();
    void closeInFieldOfView();

    engine::Ref<vehicle::VehicleController> carcontroller;
    engine::Ref<physics::Rigidbody> carRgb;
    engine::Ref<render::Camera> mainCam;
};

}  // namespace game
