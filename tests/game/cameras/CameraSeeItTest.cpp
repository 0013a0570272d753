// The camera that keeps facing the level's current car.
#include <gtest/gtest.h>

#include "CamerasFixture.h"
#include "game/cameras/CameraSeeIt.h"

namespace {

using engine::Vec3;

class SeeIt : public cameras_test::CamerasFixture {};

// The watcher stays at the origin, so the car's direction is the expected forward vector: +z
// first, then -x. One frame has to complete the quarter turn, so the facing is not eased.
TEST_F(SeeIt, FacesTheCurrentCarAfterItMoves) {
    engine::SceneObject& car = object("Car");
    car.transform().setPosition({0, 0, 10});
    controller_->currentCar = &car;
    engine::SceneObject& watcher = object("Watcher");
    watcher.addComponent<game::CameraSeeIt>();

    steps(1);
    EXPECT_NEAR(watcher.transform().forward().z, 1.0f, 1e-5f);
    car.transform().setPosition({-10, 0, 0});
    steps(1);
    EXPECT_NEAR(watcher.transform().forward().x, -1.0f, 1e-5f);
}

}  // namespace
