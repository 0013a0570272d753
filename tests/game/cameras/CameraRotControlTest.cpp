// The view camera: each frame one step toward the pose of its mode (none in the left view);
// the view operations take one step when called and leave the mode alone.
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Argument.h"
#include "engine/ComponentRegistry.h"
#include "game/cameras/CameraRotControl.h"
#include "game/cameras/CamerasModule.h"
#include "support/EngineFixture.h"

namespace {

using engine::Quat;
using engine::Vec3;
using game::CameraRotControl;
using Mode = CameraRotControl::CameraMode;

// Seconds per frame; `kStepFraction` depends on it, so the two have to change together.
constexpr double kFrame = 0.02;
// moveTime 2 x 0.02 s: each step closes 4 % of the way.
constexpr float kStepFraction = 0.04f;

class ViewCamera : public testing_support::EngineFixture {
protected:
    // The position is set before the single frame at the end, because the component takes its
    // default view from the pose it has in its first frame. Moving that frame earlier would give
    // the default view another goal than `kStart`.
    ViewCamera() {
        game::registerCameras(engine_.registry());
        camera_ = &object("ViewCamera");
        camera_->transform().setPosition(kStart);
        views_ = &camera_->addComponent<CameraRotControl>();
        views_->farViewPos = &pose("Far", {40, 10, 0}, 270);
        views_->leftViewPos = &pose("Left", {-40, 0, 0}, 90);
        views_->rightviewpos = &pose("Right", {0, 0, 40}, 180);
        frames(1, kFrame);
    }

    engine::SceneObject& pose(const std::string& name, Vec3 at, float yawDegrees) {
        engine::SceneObject& p = object(name);
        p.transform().setPosition(at);
        p.transform().setEulerAngles({0, yawDegrees, 0});
        return p;
    }

    // An argument left out is a `monostate` and is dropped, so the operation is invoked with an
    // empty list. A failed ASSERT leaves only this helper, not the calling test.
    void call(const std::string& operation, engine::Argument argument = {}) {
        const engine::Operation* op =
            engine_.registry().findOperation("CameraRotControl." + operation);
        ASSERT_NE(op, nullptr) << operation;
        std::vector<engine::Argument> args;
        if (!std::holds_alternative<std::monostate>(argument)) args.push_back(argument);
        op->invoke(*views_, args);
    }

    Vec3 position() const { return camera_->transform().position(); }
    float yaw() const { return camera_->transform().eulerAngles().y; }

    static void expectNear(Vec3 actual, Vec3 expected, float tolerance) {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
    }

    const Vec3 kStart{0, 5, 0};
    engine::SceneObject* camera_ = nullptr;
    CameraRotControl* views_ = nullptr;
};

TEST_F(ViewCamera, EachModeApproachesItsPoseAndTheLeftViewStays) {
    struct Case {
        Mode mode;
        Vec3 goal;
        float goalYaw;
        const char* what;
    };
    // The camera is pushed off its first-frame pose, so the default view has a way to go.
    const Vec3 pushed{10, 0, 10};
    // The left view's goal is the pushed position itself, so the shared formula expects no
    // movement there. For far, the first step goes from {10, 0, 10} to {11.2, 0.4, 9.6}.
    const std::vector<Case> cases = {
        {Mode::far, {40, 10, 0}, 270, "far"},
        {Mode::right, {0, 0, 40}, 180, "right"},
        {Mode::defaultt, kStart, 0, "default: the first-frame pose"},
        {Mode::left, pushed, 0, "left: stays where it is"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera_->transform().setPosition(pushed);
        // The identity rotation, w first, so no case inherits the yaw in which the previous one
        // ended.
        camera_->transform().setRotation(Quat{1, 0, 0, 0});
        views_->camMode = c.mode;
        frames(1, kFrame);
        expectNear(position(), pushed + (c.goal - pushed) * kStepFraction, 1e-4f);
        // After 400 more steps 0.96 to the power of 400 is left, less than a millionth of the way,
        // so the goal counts as reached.
        frames(400, kFrame);
        expectNear(position(), c.goal, 1e-3f);
        // A quaternion and its negative are the same rotation, hence the absolute value of the dot
        // product.
        EXPECT_NEAR(std::abs(glm::dot(camera_->transform().rotation(),
                                      engine::quatFromEuler({0, c.goalYaw, 0}))),
                    1.0f, 1e-5f);
    }
}

TEST_F(ViewCamera, TurnsTheShorterWayRound) {
    // The far view faces 270 degrees: a quarter turn to the left, not three to the right.
    views_->camMode = Mode::far;
    // One step closes 4 % of 90 degrees, so the yaw reads about 356.4; the long way round would
    // read about 10.8.
    frames(1, kFrame);
    EXPECT_GT(yaw(), 350.0f);
    EXPECT_LT(yaw(), 360.0f);
}

TEST_F(ViewCamera, AViewCountOfZeroTakesOneFarStepThenTheDefaultViewPullsBack) {
    call("CameraViews", 0.0);
    // This is {1.6, 5.2, 0}. The mode is still the default one, so the next frame takes back 4 %
    // of that offset and x falls to 1.536.
    const Vec3 stepped = kStart + (Vec3{40, 10, 0} - kStart) * kStepFraction;
    expectNear(position(), stepped, 1e-4f);
    EXPECT_EQ(views_->camMode, Mode::defaultt);
    frames(1, kFrame);
    expectNear(position(), stepped + (kStart - stepped) * kStepFraction, 1e-4f);

    const Vec3 before = position();
    // No frame runs between these calls and the check, since a frame would itself move the camera
    // toward the default view. The tolerance of zero demands that neither call moves it at all.
    call("CameraViews", 1.0);
    call("LeftView");
    expectNear(position(), before, 0.0f);
}

}  // namespace
