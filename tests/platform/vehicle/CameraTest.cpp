#include <memory>

#include "RecordingHooks.h"
#include "VehicleFixture.h"
#include "render/Camera.h"
#include "vehicle/VehicleCamera.h"

namespace vehicle_test {
namespace {

using input::TouchPhase;
using vehicle::VehicleCamera;

class CameraTest : public VehicleFixture {
protected:
    CameraTest() {
        vehicles().setHooks(hooks_);
        engine::SceneObject& o = object("Camera");
        lens_ = &o.addComponent<render::Camera>();
        camera_ = &o.addComponent<VehicleCamera>();
    }

    std::shared_ptr<RecordingHooks> hooks_ = std::make_shared<RecordingHooks>();
    render::Camera* lens_ = nullptr;
    VehicleCamera* camera_ = nullptr;
};

TEST_F(CameraTest, FieldOfViewClosesFiveTimesTheFrameTimeOfTheGapUnlessHeld) {
    lens_->setFieldOfView(40.0f);
    camera_->setTargetFieldOfView(60.0f);
    frames(1, 1.0 / 60.0);
    EXPECT_FLOAT_EQ(lens_->fieldOfView(), 40.0f + 20.0f * 5.0f / 60.0f);
    frames(1, 0.02);
    EXPECT_FLOAT_EQ(lens_->fieldOfView(), 41.666667f + 18.333333f * 0.1f);

    hooks_->holdFov = true;
    const float held = lens_->fieldOfView();
    frames(10);
    EXPECT_FLOAT_EQ(lens_->fieldOfView(), held);

    hooks_->holdFov = false;
    engine_.setTimeScale(0.0);
    frames(3);
    EXPECT_FLOAT_EQ(lens_->fieldOfView(), held) << "game time stands still";
}

TEST_F(CameraTest, PointerOrbitsOnlyInKeyboardModeWhenTheGateAllows) {
    struct Case {
        int controller;
        bool gate;
        float orbitX;  // degrees after a 40 px drag to the right at 0.25 degrees per pixel
        int gateCalls;
    };
    const Case cases[] = {{0, true, 10.0f, 3}, {0, false, 0.0f, 3}, {1, true, 0.0f, 0}};
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.controller << " " << c.gate);
        vehicles().switchController(c.controller);
        hooks_->allowOrbit = c.gate;
        hooks_->orbitCalls = 0;
        const float before = camera_->orbit().x;
        touch(++id, {600, 500}, TouchPhase::Began);
        steps(1);
        touch(id, {640, 500}, TouchPhase::Moved);
        steps(1);
        touch(id, {640, 500}, TouchPhase::Ended);
        steps(1);
        EXPECT_FLOAT_EQ(camera_->orbit().x - before, c.orbitX);
        EXPECT_EQ(hooks_->orbitCalls, c.gateCalls);
    }
}

TEST_F(CameraTest, ChasesItsCarAndStaysPutOnceTheTargetIsRemoved) {
    vehicle::VehicleController& car = carOnGround();
    camera_->setTarget(&car);
    const engine::Vec3 start = camera_->transform().position();
    EXPECT_LT(start.z, position(car).z - 5.0f) << "behind";
    EXPECT_GT(start.y, position(car).y + 1.5f) << "above";

    vehicles().drive(1, 0, 0);
    seconds(3.0);
    const engine::Vec3 chasing = camera_->transform().position();
    EXPECT_GT(chasing.z, start.z + 20.0f);
    EXPECT_LT(chasing.z, position(car).z - 5.0f);
    EXPECT_GT(glm::dot(camera_->transform().forward(), car.transform().forward()), 0.9f);

    camera_->removeTarget();
    seconds(1.0);
    EXPECT_EQ(camera_->transform().position(), chasing);

    // The view key changes the view once per press.
    input().setKey("c", true);
    steps(3);
    EXPECT_EQ(camera_->view(), 1u);
    input().setKey("c", false);
    steps(1);
    input().setKey("c", true);
    steps(1);
    EXPECT_EQ(camera_->view(), 0u);
}

}  // namespace
}  // namespace vehicle_test
