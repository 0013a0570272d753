// The game's rules inside the vehicle controller: coasting slow-down, air control and the
// landing sound (a car just shown comes to rest silently), input and camera held after the
// finish, brake and reverse lights, and the switches of controller type and steering style.
#include <gmock/gmock.h>

#include "audio/Audio.h"
#include "audio/AudioClip.h"
#include "audio/AudioModule.h"
#include "audio/AudioSource.h"
#include "audio/PlayRecord.h"
#include "engine/StateValues.h"
#include "game/GameModule.h"
#include "game/play/GameController.h"
#include "game/vehicle/CarHandler.h"
#include "game/vehicle/CarLights.h"
#include "game/vehicle/ControlsStyleSwitch.h"
#include "game/vehicle/MobileEditorControlsHandler.h"
#include "physics/Rigidbody.h"
#include "platform/vehicle/VehicleFixture.h"
#include "render/Camera.h"
#include "render/Material.h"
#include "render/MeshRenderer.h"
#include "render/SpriteRenderer.h"
#include "store/KeyValueStore.h"
#include "vehicle/VehicleCamera.h"

namespace {

using game::GameController;

// Puts a car with the game's handler on the ground, beside a GameController, and makes it the
// player's car, which is what vehicles().drive steers in these tests. IsGameStarted is static and
// not part of controller_, so the tests that drive the car set it themselves.
class StuntHandling : public vehicle_test::VehicleFixture {
protected:
    StuntHandling() {
        game::installGame(engine_, values_);
        controller_ = &object("Level").addComponent<GameController>();
        car_ = &carOnGround();
        handler_ = &car_->object().addComponent<game::CarHandler>();
        // The order matters: clip 1 is expected as the landing sound and clip 0 as the crash clip
        // of a hard landing. Clip 1 lasts 1 s, and the waits in the landing test rely on that.
        car_->crashClips = {clip("beep_250ms"), clip("tone_1s")};
        vehicles().setPlayer(car_);
    }

    std::shared_ptr<audio::AudioClip> clip(const std::string& name) {
        return engine_.assets().load<audio::AudioClip>("audio/" + name + ".wav");
    }
    physics::Rigidbody& body() { return *car_->body(); }
    // Null while no landing sound exists. The sound has its own object under the car, which goes
    // away when the clip ends, so null stands both for not landed yet and for already finished.
    engine::SceneObject* landingSound() { return car_->object().find("Crash Sound AudioSource"); }

    engine::StateValues values_;
    // These pointers own nothing; the objects behind them belong to the engine and live as long as
    // it keeps them.
    GameController* controller_ = nullptr;
    vehicle::VehicleController* car_ = nullptr;
    game::CarHandler* handler_ = nullptr;
};

TEST_F(StuntHandling, CoastingAtSpeedTowardsPlusZIsPushedBackUntilOneUnitPerSecond) {
    GameController::IsGameStarted = true;
    vehicles().drive(1, 0, 0);
    seconds(3);
    const float fast = body().velocity().z;
    // Guards the check after coasting: a car that never got fast would pass the upper limit
    // without any slowing down.
    ASSERT_GT(fast, 10.0f);
    vehicles().drive(0, 0, 0);
    seconds(3);
    // The push (400 x -1000 x 0.02 N per powered wheel, four wheels) brings it down to about
    // 1 unit/s and stops there; plain rolling would keep most of the speed.
    EXPECT_LT(body().velocity().z, 1.5f);
    // Still moving forwards: the push must stop near 1 unit/s and not drive the car backwards.
    EXPECT_GT(body().velocity().z, 0.0f);
}

TEST_F(StuntHandling, NoSlowDownBeforeTheStartOrAfterTheFinish) {
    // One flag sets both conditions. The first round is not started and not finished, the second
    // is started and finished, and neither may slow the car.
    for (const bool started : {false, true}) {
        GameController::IsGameStarted = started;
        controller_->isLevelComplete = started;  // started and already finished
        // Set afresh in each round, so the second does not begin with what the first left over.
        // The limit of 13 allows for a little rolling loss from 15.
        body().setVelocity({0, 0, 15});
        vehicles().drive(0, 0, 0);
        steps(5);
        EXPECT_GT(body().velocity().z, 13.0f) << started;
    }
}

TEST_F(StuntHandling, AfterTheFinishTheCarKeepsItsLastInputs) {
    GameController::IsGameStarted = true;
    vehicles().drive(1, 0, 0.5f);
    // Gives the first inputs time to reach the car before the finish; they are the values it has
    // to keep.
    steps(3);
    controller_->isLevelComplete = true;
    // The opposite inputs, gas 0 and brake 1, must not arrive, so the car still reports gas 1 and
    // brake 0 afterwards.
    vehicles().drive(0, 1, -1);
    steps(3);
    EXPECT_EQ(car_->gasInput(), 1.0f);
    EXPECT_EQ(car_->brakeInput(), 0.0f);
}

TEST_F(StuntHandling, InTheAirTheCarPitchesSlowlyAndLandsWithOneSound) {
    GameController::IsGameStarted = true;
    car_->transform().setPosition(car_->transform().position() + engine::Vec3{0, 6, 0});
    body().setVelocity({0, 0, 0});
    steps(5);
    ASSERT_TRUE(car_->isInAir);
    const engine::Vec3 spin = body().angularVelocity();
    // The spin is 0.1 about the car's own right axis, not a world axis. For a car whose right is
    // +X that is (0.1, 0, 0).
    const engine::Vec3 expected = car_->transform().right() * 0.1f;
    EXPECT_NEAR(spin.x, expected.x, 0.02f);
    EXPECT_NEAR(spin.y, expected.y, 0.02f);
    EXPECT_NEAR(spin.z, expected.z, 0.02f);
    EXPECT_EQ(landingSound(), nullptr);

    // Long enough for the fall and short enough that the 1 s landing clip is still playing. A
    // longer wait would find the sound's object already gone.
    seconds(2);  // down again
    ASSERT_FALSE(car_->isInAir);
    engine::SceneObject* sound = landingSound();
    ASSERT_NE(sound, nullptr);
    auto* source = sound->getComponent<audio::AudioSource>();
    EXPECT_EQ(source->clip(), car_->crashClips[1]);
    EXPECT_EQ(source->minDistance(), 5.0f);
    EXPECT_EQ(source->maxDistance(), 20.0f);
    EXPECT_FALSE(source->loop());
    seconds(1.5);  // the 1 s clip ended: the object removed itself
    EXPECT_EQ(landingSound(), nullptr);
}

TEST_F(StuntHandling, ACarShownAboveTheGroundComesToRestSilentlyThenItsDropsAreHeard) {
    std::vector<std::shared_ptr<audio::AudioClip>> played;
    auto& audio = engine_.service<audio::Audio>();
    // The listener writes into the local vector above, so it is removed at the end of the test,
    // before that vector goes out of scope.
    const int listening =
        audio.addPlayListener([&](const audio::PlayRecord& r) { played.push_back(r.clip); });
    const engine::Vec3 lifted = car_->transform().position() + engine::Vec3{0, 6, 0};
    // Hiding and showing the car is what makes the first drop silent. It is moved while hidden, so
    // it appears already in the air.
    car_->object().setActive(false);
    car_->transform().setPosition(lifted);
    car_->object().setActive(true);  // shown, as the garage and a level's start show a car
    seconds(3);
    EXPECT_FALSE(car_->isInAir);
    EXPECT_TRUE(played.empty());

    // The same height again, but without hiding the car, so this drop counts as play. The velocity
    // is cleared so that it falls from rest.
    car_->transform().setPosition(lifted);  // thrown up in play: not shown anew
    body().setVelocity({0, 0, 0});
    seconds(3);
    // The same drop is now a hard landing: the landing sound and the crash clip.
    EXPECT_THAT(played, testing::Contains(car_->crashClips[1]));
    EXPECT_THAT(played, testing::Contains(car_->crashClips[0]));
    audio.removePlayListener(listening);
}

TEST_F(StuntHandling, TheVehicleCameraHoldsItsFieldOfViewInTheAirAndAfterTheFinish) {
    auto& cam = object("ChaseCam");
    auto& lens = cam.addComponent<render::Camera>();
    auto& chase = cam.addComponent<vehicle::VehicleCamera>();
    chase.setTarget(car_);
    chase.setTargetFieldOfView(80);
    lens.setFieldOfView(60);
    // The target of 80 is already set, so only the finish keeps the lens at exactly 60. Taking the
    // flag back lets the view widen, which shows that the target was live throughout.
    controller_->isLevelComplete = true;
    steps(10);
    EXPECT_FLOAT_EQ(lens.fieldOfView(), 60.0f);
    controller_->isLevelComplete = false;
    steps(10);
    EXPECT_GT(lens.fieldOfView(), 60.0f);
}

TEST_F(StuntHandling, TheVehicleCameraWidensAtTopSpeedOnlyOnTheRoad) {
    auto& cam = object("ChaseCam");
    auto& lens = cam.addComponent<render::Camera>();
    auto& chase = cam.addComponent<vehicle::VehicleCamera>();
    chase.setTarget(car_);
    lens.setFieldOfView(60);
    // The velocity is written again before each step, because gravity and drag would otherwise
    // change it and the car would lose both speed and height.
    const auto flyAtTopSpeed = [&](int n) {
        for (int i = 0; i < n; ++i) {
            body().setVelocity(car_->transform().forward() * car_->topSpeed());
            steps(1);
        }
    };
    car_->transform().setPosition(car_->transform().position() + engine::Vec3{0, 40, 0});
    // Two steps let the car notice that it has left the ground. The value held is read after that,
    // as the lens may still have moved before.
    flyAtTopSpeed(2);
    ASSERT_TRUE(car_->isInAir);
    const float held = lens.fieldOfView();
    flyAtTopSpeed(20);
    // The wanted view goes on growing with speed while the lens stands still, so the hold acts on
    // applying the value and not on working it out.
    EXPECT_GT(chase.wantedFieldOfView(), 63.0f);
    EXPECT_FLOAT_EQ(lens.fieldOfView(), held) << "held in the air";
}

// Adds a light rig under the car, with one material to colour and two sprites for each kind of
// light. The sprites start hidden, and two per set are needed to build the half-shown set of the
// last test. One step runs before the test body.
class CarLightsTest : public StuntHandling {
protected:
    CarLightsTest() {
        auto& rig = engine_.createObject("Lights", &car_->object());
        lights_ = &rig.addComponent<game::CarLights>();
        lights_->lightRenderer = &rig.addComponent<render::MeshRenderer>();
        lights_->lightRenderer->setSharedMaterials({std::make_shared<render::Material>()});
        for (auto* set : {&lights_->brakeImgs, &lights_->reverseImgs})
            for (int i = 0; i < 2; ++i) {
                auto& s = engine_.createObject("Sprite", &rig);
                set->push_back(&s.addComponent<render::SpriteRenderer>());
                s.setActive(false);
            }
        GameController::IsGameStarted = true;  // driven in a level that has started
        steps(1);
    }
    engine::Color colour() { return lights_->lightRenderer->material()->color(); }
    bool shown(const game::CarLights::Sprites& set, std::size_t i) {
        return set[i]->object().activeSelf();
    }
    game::CarLights* lights_ = nullptr;
};

TEST_F(CarLightsTest, BrakeAtOneTenthTurnsTheLightsRedAndBelowGrey) {
    vehicles().drive(1, 0, 0);  // moving: the brake brakes rather than engaging reverse
    seconds(1);
    // The limit is inclusive: 0.1 lights the lamps and 0.09 puts them out.
    vehicles().drive(0, 0.1f, 0);
    steps(1);
    EXPECT_TRUE(shown(lights_->brakeImgs, 0) && shown(lights_->brakeImgs, 1));
    EXPECT_EQ(colour(), (engine::Color{1, 0, 0, 1}));
    vehicles().drive(0, 0.09f, 0);
    steps(1);
    EXPECT_FALSE(shown(lights_->brakeImgs, 0) || shown(lights_->brakeImgs, 1));
    EXPECT_EQ(colour(), (engine::Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST_F(CarLightsTest, ReverseTurnsWhiteAndReleasingItKeepsTheColour) {
    // The methods are called directly with no step in between, so the car's inputs cannot change
    // the lights during the sequence. The colour goes red, white, still white after reverse is
    // released, and grey once the brake lights go off.
    lights_->BrakeLightsOn();
    lights_->ReverseLightsOn();
    EXPECT_EQ(colour(), (engine::Color{1, 1, 1, 1}));
    lights_->ReverseLightsOff();
    EXPECT_FALSE(shown(lights_->reverseImgs, 0));
    EXPECT_EQ(colour(), (engine::Color{1, 1, 1, 1}));
    lights_->BrakeLightsOff();
    EXPECT_EQ(colour(), (engine::Color{0.5f, 0.5f, 0.5f, 1}));
}

// Switching acts on a set that is wholly hidden or wholly shown. With one sprite of two visible,
// On does not show the second and Off does not hide the first.
TEST_F(CarLightsTest, AMixedSetIsLeftAlone) {
    lights_->brakeImgs[0]->object().setActive(true);
    lights_->BrakeLightsOn();
    lights_->BrakeLightsOff();
    EXPECT_TRUE(shown(lights_->brakeImgs, 0));
    EXPECT_FALSE(shown(lights_->brakeImgs, 1));
}

class ControlSwitches : public StuntHandling {
protected:
    store::KeyValueStore& store() { return engine_.service<store::KeyValueStore>(); }
};

TEST_F(ControlSwitches, TheStoredStyleIsAppliedAndWrittenBackOnlyForZeroOrOne) {
    struct Case {
        int stored;
        bool steerShown;
        bool buttonShown;
    };
    // 2 is no style: the controls stay as the scene made them and nothing is written.
    for (const Case c : {Case{0, true, false}, Case{1, false, true}, Case{2, true, true}}) {
        store().setInt("controlType", c.stored);
        auto& controls = object("Controls");
        // Kept inactive while the two controls are assigned, so the switch does not start before
        // it has them. Activating the parent then starts it with both in place.
        controls.setActive(false);
        auto& sw = controls.addComponent<game::ControlsStyleSwitch>();
        sw.SteerControl = &engine_.createObject("SteerControl", &controls);
        sw.ButtonControl = &engine_.createObject("ButtonControl", &controls);
        controls.setActive(true);
        steps(1);
        EXPECT_EQ(sw.SteerControl->activeSelf(), c.steerShown) << c.stored;
        EXPECT_EQ(sw.ButtonControl->activeSelf(), c.buttonShown) << c.stored;
        EXPECT_EQ(store().getInt("controlType"), c.stored) << c.stored;
        // The argument is not the value stored: 0 writes 1 and selects wheel steering, whichever
        // of 0, 1 or 2 was there before, so this is no toggle.
        sw.ChangeControls(0);
        EXPECT_EQ(store().getInt("controlType"), 1);
        EXPECT_EQ(vehicles().settings().mobileSteeringMode, vehicle::SteeringMode::Wheel);
        // Removes this round's switch and controls, so the next stored value is applied by a new
        // one.
        engine_.destroy(controls);
    }
}

TEST_F(ControlSwitches, KeyboardDuringTheIntroMobileFromItsEnd) {
    auto& handler = object("Controls").addComponent<game::MobileEditorControlsHandler>();
    EXPECT_EQ(game::MobileEditorControlsHandler::mee.get(), &handler);
    // Starts from Mobile so that the change to Keyboard in the first step can be seen.
    vehicles().settings().controllerType = vehicle::ControllerType::Mobile;
    steps(1);
    EXPECT_EQ(vehicles().settings().controllerType, vehicle::ControllerType::Keyboard);
    EXPECT_EQ(vehicles().settings().selectedControllerIndex, 0);
    // Takes effect at once, without a step, and moves the controller type and its index together:
    // Keyboard goes with 0, Mobile with 1.
    handler.AutoChange();
    EXPECT_EQ(vehicles().settings().controllerType, vehicle::ControllerType::Mobile);
    EXPECT_EQ(vehicles().settings().selectedControllerIndex, 1);
}

}  // namespace
