/*
 * Runs the chase camera in a test engine and measures lens angle, orbit, distance to the car,
 * walls and landings. The tests act on it through touches, keys, drive commands, boxes in its way
 * and the flags of a hooks object shared with the vehicle service, then advance the engine and
 * read the camera back. Tests with several cases keep one camera, so its view and orbit carry over
 * from case to case, and those that build a car per case destroy it before the next.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "RecordingHooks.h"
#include "VehicleFixture.h"
#include "render/Camera.h"
#include "vehicle/VehicleCamera.h"

namespace vehicle_test {
namespace {

using input::TouchPhase;
using vehicle::VehicleCamera;

// Puts the lens and the chase camera on one scene object, as the tests set the one and expect the
// other to change. The raw pointers are borrowed from that object, while the hooks are shared with
// the vehicle service.
class CameraTest : public VehicleFixture {
protected:
    CameraTest() {
        vehicles().setHooks(hooks_);
        engine::SceneObject& o = object("Camera");
        lens_ = &o.addComponent<render::Camera>();
        camera_ = &o.addComponent<VehicleCamera>();
    }

    /// The camera's place in the car's own space.
    engine::Vec3 seenFromCar(const vehicle::VehicleController& car) const {
        return car.transform().inverseTransformPoint(camera_->transform().position());
    }
    /// Within `margin` metres of the test car's solid boxes (body and cabin together), in its
    /// own space.
    static bool nearCarBox(engine::Vec3 p, float margin) {
        // Grows the box by the margin on each side. With 0.25 a point counts as near when x is
        // within 1.15 of the centre, y lies between -0.2 and 1.4 and z is within 2.35.
        return std::abs(p.x) < 0.9f + margin && p.y > 0.05f - margin && p.y < 1.15f + margin &&
               std::abs(p.z) < 2.1f + margin;
    }
    /// Metres from the pivot over the car to the camera, over `n` frames.
    std::vector<float> distances(int n) {
        std::vector<float> out;
        for (int i = 0; i < n; ++i) {
            steps(1);
            out.push_back(camera_->distance());
        }
        return out;
    }

    std::shared_ptr<RecordingHooks> hooks_ = std::make_shared<RecordingHooks>();
    render::Camera* lens_ = nullptr;
    VehicleCamera* camera_ = nullptr;
};

TEST_F(CameraTest, FieldOfViewClosesFiveTimesTheFrameTimeOfTheGapUnlessHeld) {
    lens_->setFieldOfView(40.0f);
    camera_->setTargetFieldOfView(60.0f);
    frames(1, 1.0 / 60.0);
    // The gap of 20 shrinks by 5/60 of itself in this frame, which gives 41.667; the next frame of
    // 0.02 s takes a tenth of the remaining 18.333 and ends at 43.5.
    EXPECT_FLOAT_EQ(lens_->fieldOfView(), 40.0f + 20.0f * 5.0f / 60.0f);
    frames(1, 0.02);
    EXPECT_FLOAT_EQ(lens_->fieldOfView(), 41.666667f + 18.333333f * 0.1f);

    hooks_->holdFov = true;
    const float held = lens_->fieldOfView();
    frames(10);
    EXPECT_FLOAT_EQ(lens_->fieldOfView(), held);

    hooks_->holdFov = false;
    // The hold is lifted first, so a lens that stays put here owes that to the stopped clock: five
    // times a frame time of zero closes nothing.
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
    // 40 px times 0.25 gives the 10 degrees of the first row. In keyboard mode the gate is asked
    // once in each of the three steps, even when it refuses; with controller 1 it is not asked at
    // all.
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
    // Read without a step in between, so setting the target must itself put the camera in its
    // place behind the car.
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
    // Three steps with the key held count as one press. The key must then be seen up for a step
    // before it can count again, and the second press wraps from view 1 back to 0.
    steps(3);
    EXPECT_EQ(camera_->view(), 1u);
    input().setKey("c", false);
    steps(1);
    input().setKey("c", true);
    steps(1);
    EXPECT_EQ(camera_->view(), 0u);
}

TEST_F(CameraTest, AWallBehindTheCarPullsTheCameraInFrontOfItWithoutJitter) {
    vehicle::VehicleController& car = carOnGround();
    camera_->setTarget(&car);
    steps(10);
    const float free = camera_->distance();
    EXPECT_LT(seenFromCar(car).z, -6.0f) << "its own place with nothing in the way";

    // The wall's face towards the car at z = -4.
    engine::SceneObject& wall = box("Wall", {0, 3, -4.25f}, {12, 6, 0.5f});
    steps(1);
    // The wall's near face is at -4.25 + 0.25 = -4, and the camera's centre has to stay a clear
    // radius in front of it, with 1 cm of tolerance. It gets a single step for this, so pulling in
    // cannot be eased the way moving out is.
    EXPECT_GT(camera_->transform().position().z, -4.0f + VehicleCamera::kClearRadius - 0.01f)
        << "in front of the wall from the first frame";
    const std::vector<float> held = distances(60);
    // The car rocks on its springs by millimetres; the camera must not flick in and out.
    for (std::size_t i = 1; i < held.size(); ++i)
        ASSERT_LT(std::abs(held[i] - held[i - 1]), 2e-3f) << "frame " << i;
    EXPECT_LT(held.back(), free - 2.0f);

    // Once the way is clear it eases back out, never overshooting its place.
    wall.setActive(false);
    const std::vector<float> back = distances(150);
    EXPECT_LT(back.front(), held.back() + 0.5f) << "not at once";
    // Equal neighbours pass, so the camera may rest once it arrives, but a step back towards the
    // car after an overshoot fails.
    EXPECT_TRUE(std::is_sorted(back.begin(), back.end()));
    EXPECT_NEAR(back.back(), free, 0.05f);
}

TEST_F(CameraTest, BackedAgainstAWallTheCameraNeverEntersTheCar) {
    struct Case {
        float gap;  // metres between the car's rear and the wall
        std::size_t view;
        bool lowCeiling;  // 0.4 m over the car's roof: the camera cannot rise over the car
    };
    const Case cases[] = {
        {0.05f, 0, false}, {0.05f, 1, false}, {0.6f, 0, false},
        {1.5f, 1, false},  {0.05f, 0, true},  {1.5f, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.gap << " m, view " << c.view << ", ceiling " << c.lowCeiling);
        vehicle::VehicleController& car = carOnGround({0, 0.6f, 0});
        // Half the wall's thickness is added so that its face, not its centre, lies at the gap:
        // for 0.05 m the centre is at -2.4 and the face at -2.15.
        engine::SceneObject& wall = box("Wall", {0, 3, -2.1f - c.gap - 0.25f}, {12, 6, 0.5f});
        engine::SceneObject& ceiling = box("Ceiling", {0, 2.2f, -3}, {12, 0.5f, 12});
        ceiling.setActive(c.lowCeiling);
        // The view outlasts each case, so the key is pressed and released until the wanted one
        // comes round.
        while (camera_->view() != c.view) {
            input().setKey("c", true);
            steps(1);
            input().setKey("c", false);
            steps(1);
        }
        camera_->setTarget(&car);
        for (int i = 0; i < 40; ++i) {
            steps(1);
            // Nearer than the lens' near plane the car's panels would be cut open.
            ASSERT_FALSE(nearCarBox(seenFromCar(car), 0.25f)) << "frame " << i;
            ASSERT_GT(camera_->transform().position().z, -2.1f - c.gap - 0.01f) << "frame " << i;
        }
        EXPECT_GT(glm::dot(camera_->transform().forward(), car.transform().forward()), 0.0f)
            << "still looking the car's way";
        engine_.destroy(wall);
        engine_.destroy(ceiling);
        engine_.destroy(car.object());
    }
}

TEST_F(CameraTest, ALandingShakesTheViewBrieflyTheHarderTheFasterItCameDown) {
    // The controller does not write isInAir itself. The hook fills it from the wheels, and without
    // that the check that the car flew would fail.
    hooks_->trackAir = true;
    struct Case {
        float height;              // metres the car is dropped from
        float weakest, strongest;  // degrees the shake reaches at most
    };
    const Case cases[] = {
        {0.5f, 0.0f, 0.0f},  // about 3 m/s: a soft landing does not shake
        {3.0f, 0.3f, 1.2f},  // about 8 m/s
        {8.0f, 1.2f, 2.0f},  // about 12.5 m/s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.height << " m");
        vehicle::VehicleController& car = carOnGround();
        camera_->setTarget(&car);
        car.transform().setPosition(position(car) + engine::Vec3{0, c.height, 0});
        bool flew = false;
        float strongest = 0.0f;
        float turned = 0.0f;  // degrees between the view and the line to the car
        int shakingFrames = 0;
        for (int i = 0; i < 150; ++i) {
            steps(1);
            flew = flew || car.isInAir;
            strongest = std::max(strongest, camera_->shakeStrength());
            if (camera_->shakeStrength() > 0.0f) ++shakingFrames;
            // An unshaken camera looks at a point 1 m above the car's position, so the angle to
            // that line is what the shake adds.
            const engine::Vec3 toCar = glm::normalize(position(car) + engine::Vec3{0, 1, 0} -
                                                      camera_->transform().position());
            const float cosine = std::min(1.0f, glm::dot(toCar, camera_->transform().forward()));
            turned = std::max(turned, glm::degrees(std::acos(cosine)));
        }
        EXPECT_TRUE(flew);
        EXPECT_GE(strongest, c.weakest);
        EXPECT_LE(strongest, c.strongest);
        EXPECT_EQ(turned > 0.2f, c.strongest > 0.0f) << turned << " degrees off the car";
        EXPECT_LE(shakingFrames, 15) << "gone within 0.3 s";
        EXPECT_EQ(camera_->shakeStrength(), 0.0f);
        engine_.destroy(car.object());
    }
}

TEST_F(CameraTest, AFallThatEndsWithTheCarPutBackDoesNotShakeItsSoftLanding) {
    hooks_->trackAir = true;
    vehicle::VehicleController& car = carOnGround();
    camera_->setTarget(&car);
    const engine::Vec3 ground = position(car);
    car.transform().setPosition(ground + engine::Vec3{0, 40, 0});
    // Falling for 1.5 s covers about 11 of the 40 m, so the car is still in the air at nearly 15
    // m/s when it is put back.
    seconds(1.5);
    ASSERT_TRUE(car.isInAir);
    ASSERT_LT(car.body()->velocity().y, -12.0f);
    // As the game puts a car back at a save point: above it, at rest.
    car.transform().setPosition(ground + engine::Vec3{0, 1.0f, 0});
    car.body()->setVelocity({0, 0, 0});
    float strongest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        steps(1);
        strongest = std::max(strongest, camera_->shakeStrength());
    }
    EXPECT_FALSE(car.isInAir);
    EXPECT_LT(strongest, 0.2f);
}

TEST_F(CameraTest, TopSpeedWidensTheFieldOfViewUnlessTheHookHoldsIt) {
    vehicle::VehicleController& car = carOnGround();
    camera_->setTarget(&car);
    lens_->setFieldOfView(60.0f);
    const auto runAtTopSpeed = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            car.body()->setVelocity(car.transform().forward() * car.topSpeed());
            steps(1);
        }
    };
    hooks_->holdFov = true;
    runAtTopSpeed(30);
    EXPECT_FLOAT_EQ(lens_->fieldOfView(), 60.0f) << "held";
    EXPECT_GT(camera_->wantedFieldOfView(), 63.0f);

    hooks_->holdFov = false;
    runAtTopSpeed(1);
    EXPECT_GT(lens_->fieldOfView(), 60.0f) << "eased, a step at a time";
    EXPECT_LT(lens_->fieldOfView(), 61.0f);
    // Each step of 0.02 s leaves nine tenths of the gap, so the first closes about 0.4 of 4
    // degrees and sixty more leave less than a hundredth.
    runAtTopSpeed(60);
    EXPECT_NEAR(lens_->fieldOfView(), 64.0f, 0.3f);

    vehicles().drive(0, 1, 0);
    seconds(4.0);
    EXPECT_NEAR(lens_->fieldOfView(), 60.0f, 0.05f) << "back once the car slows";
    EXPECT_LT(lens_->nearPlane(), VehicleCamera::kClearRadius * 0.5f);
}

}  // namespace
}  // namespace vehicle_test
