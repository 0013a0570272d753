/*
 * Circles the finished level's car and, while moveCam is set, narrows the main camera's view. The
 * car's body and the camera are fetched once by a delayed GetCar; until then the damping and the
 * zoom are skipped. The orbit reads the current car from the controller every frame.
 */
#include "game/cameras/LC_Cam.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Instance.h"
#include "engine/SceneObject.h"
#include "game/play/GameController.h"
#include "physics/Rigidbody.h"
#include "render/Camera.h"
#include "vehicle/VehicleCamera.h"
#include "vehicle/VehicleController.h"

namespace game {

void LC_Cam::onCreate() {
    engine::registerInstance(instance, *this, engine::RegistrationPolicy::LastCreatedWins);
}

void LC_Cam::onFirstFrame() {
    schedule("GetCar", kGetCarDelay, [this] { GetCar(); });
}

void LC_Cam::onUpdate() {
    RotateCam();
    if (moveCam) closeInFieldOfView();
}

void LC_Cam::GetCar() {
    GameController* controller = GameController::Instance();
    if (!controller) return;
    if (engine::SceneObject* car = controller->currentCar.get()) {
        carcontroller = car->getComponent<vehicle::VehicleController>();
        carRgb = car->getComponent<physics::Rigidbody>();
    }
    mainCam = controller->mainCam;
}

void LC_Cam::RotateCam() {
    GameController* controller = GameController::Instance();
    if (!controller || !controller->isLevelComplete) return;
    engine::SceneObject* car = controller->currentCar.get();
    if (!car) return;
    const engine::Vec3 pivot = car->transform().position();
    // Facing the car comes first, since the rotation below moves and turns the object together and
    // so keeps the car in view.
    transform().lookAt(pivot);
    // Repeated every frame, so a target assigned again after the finish is dropped.
    if (controller->vehicleCamera) controller->vehicleCamera->removeTarget();
    if (physics::Rigidbody* body = carRgb.get()) {
        body->setDrag(1.0f);
        body->setAngularDrag(1.0f);
    }
    const auto frameTime = static_cast<float>(engine().gameFrameTime());
    // At 10 degrees per second a full circle takes 36 seconds of game time.
    transform().rotateAround(pivot, {0.0f, 1.0f, 0.0f}, frameTime * kOrbitDegreesPerSecond);
}

// The factor is clamped so that a long frame lands on the target instead of overshooting it.
void LC_Cam::closeInFieldOfView() {
    render::Camera* camera = mainCam.get();
    if (!camera) return;
    // At 60 frames per second t is about 1/6, so a view of 60 degrees goes to 55 in one frame;
    // frames of 0.1 seconds or longer reach 30 at once.
    const float t =
        std::clamp(static_cast<float>(engine().gameFrameTime()) * kCloseRate, 0.0f, 1.0f);
    const float fov = camera->fieldOfView();
    camera->setFieldOfView(fov + (kCloseFieldOfView - fov) * t);
}

}  // namespace game
