#pragma once

#include "game/cameras/CamerasModule.h"
#include "game/play/GameController.h"
#include "platform/vehicle/VehicleFixture.h"
#include "render/Camera.h"

namespace cameras_test {

/// Every module a level uses, the camera components registered, a level controller whose own
/// level set-up is switched off (the tests set its fields), and the level's main camera.
/// Frames last one physics step (0.02 s).
class CamerasFixture : public vehicle_test::VehicleFixture {
protected:
    CamerasFixture() {
        game::registerCameras(engine_.registry());
        controller_ = &object("Level").addComponent<game::GameController>();
        controller_->setEnabled(false);
        engine::SceneObject& main = object("MainCamera");
        lens_ = &main.addComponent<render::Camera>();
        lens_->setFieldOfView(60.0f);
        controller_->mainCam = lens_;
    }

    /// A hidden object with a camera, as a shot camera waits for its shot.
    engine::SceneObject& hiddenCamera(const std::string& name) {
        engine::SceneObject& camera = object(name);
        camera.addComponent<render::Camera>();
        camera.setActive(false);
        return camera;
    }

    game::GameController* controller_ = nullptr;
    render::Camera* lens_ = nullptr;
};

}  // namespace cameras_test
