// The level-complete camera: passive until the finish, then it takes the chase camera off the
// car, damps the car and circles it; `moveCam` narrows the main camera's field of view.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "CamerasFixture.h"
#include "game/cameras/LC_Cam.h"
#include "game/vehicle/StuntVehicleHooks.h"
#include "vehicle/VehicleCamera.h"

namespace {

using engine::Vec3;
using game::LC_Cam;

/// The real car on the ground, chased by the vehicle camera on the main camera's object, which
/// also carries the level-complete camera (its first frame is the test's first frame).
class LevelCompleteCamera : public cameras_test::CamerasFixture {
protected:
    LevelCompleteCamera() {
        vehicles().setHooks(std::make_shared<game::StuntVehicleHooks>());
        car_ = &carOnGround();
        controller_->currentCar = &car_->object();
        engine::SceneObject& main = lens_->object();
        chase_ = &main.addComponent<vehicle::VehicleCamera>();
        chase_->setTarget(car_);
        controller_->vehicleCamera = chase_;
        cam_ = &main.addComponent<LC_Cam>();
    }

    physics::Rigidbody& body() { return *car_->body(); }
    engine::Transform& camera() { return lens_->transform(); }

    vehicle::VehicleController* car_ = nullptr;
    vehicle::VehicleCamera* chase_ = nullptr;
    LC_Cam* cam_ = nullptr;
};

TEST_F(LevelCompleteCamera, PassiveUntilTheFinishThenOrbitsTheCarAtTenDegreesASecond) {
    EXPECT_EQ(LC_Cam::instance, cam_);
    seconds(2);  // it has its car
    EXPECT_EQ(chase_->target(), car_);
    EXPECT_EQ(body().drag(), 0.0f);
    EXPECT_FLOAT_EQ(body().angularDrag(), 0.1f);

    controller_->isLevelComplete = true;
    steps(1);
    EXPECT_EQ(chase_->target(), nullptr);
    EXPECT_EQ(body().drag(), 1.0f);
    EXPECT_EQ(body().angularDrag(), 1.0f);

    const Vec3 pivot = car_->transform().position();
    const Vec3 offset = camera().position() - pivot;
    seconds(3);
    const Vec3 expected = pivot + glm::angleAxis(glm::radians(30.0f), Vec3{0, 1, 0}) * offset;
    const Vec3 at = camera().position();
    EXPECT_NEAR(at.x, expected.x, 0.02f);
    EXPECT_NEAR(at.y, expected.y, 0.02f);
    EXPECT_NEAR(at.z, expected.z, 0.02f);
    const Vec3 toCar = glm::normalize(car_->transform().position() - at);
    EXPECT_GT(glm::dot(camera().forward(), toCar), 0.9999f);

    body().setDrag(0.0f);  // each frame puts it back
    steps(1);
    EXPECT_EQ(body().drag(), 1.0f);
    EXPECT_EQ(chase_->target(), nullptr);
}

TEST_F(LevelCompleteCamera, TakesItsCarOneSecondInAndClosesTheViewOnlyWhileMoveCam) {
    // The finish as the car rules make it: complete, and the view closing in.
    controller_->isLevelComplete = true;
    cam_->moveCam = true;
    // Its first frame schedules the car's look-up due one second later (frame 51, after the
    // every-frame steps), so the view first closes in frame 52.
    steps(51);
    EXPECT_FLOAT_EQ(lens_->fieldOfView(), 60.0f);
    EXPECT_EQ(body().drag(), 0.0f);
    steps(1);
    EXPECT_NEAR(lens_->fieldOfView(), 54.0f, 1e-3f);  // 1/5 of the way at 0.02 s x 10
    EXPECT_EQ(body().drag(), 1.0f);
    steps(4);
    EXPECT_NEAR(lens_->fieldOfView(), 30.0f + 30.0f * std::pow(0.8f, 5.0f), 1e-3f);

    cam_->moveCam = false;
    const float held = lens_->fieldOfView();
    steps(20);
    EXPECT_FLOAT_EQ(lens_->fieldOfView(), held);
}

}  // namespace
