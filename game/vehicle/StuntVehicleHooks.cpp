/*
 * Turns the vehicle code's callbacks into stunt rules by reading GameController, CarHandler and
 * TouchArea at each call; the class adds no fields of its own. groundContactStep writes the car's
 * isInAir, which wheelMotorStep and holdFieldOfView read, so both go by the latest contact check.
 * The level's finish ends the coasting slow-down, the airborne spin and the player's input.
 */
#include "game/vehicle/StuntVehicleHooks.h"

#include "audio/AudioSource.h"
#include "engine/Engine.h"
#include "game/play/GameController.h"
#include "game/vehicle/CarHandler.h"
#include "game/vehicle/TouchArea.h"
#include "physics/Rigidbody.h"
#include "vehicle/VehicleCamera.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleSettings.h"
#include "vehicle/Vehicles.h"

namespace game {

namespace {

bool levelComplete() {
    const GameController* controller = GameController::Instance();
    return controller && controller->isLevelComplete;
}

bool levelStarted() {
    return GameController::Instance() && GameController::IsGameStarted;
}

}  // namespace

float StuntVehicleHooks::wheelMotorStep(vehicle::VehicleController& car, std::size_t,
                                        float torque) {
    // All of these must hold: a gas input of 0.2 returns the torque as it came, and so does a
    // missing GameController, since levelStarted() is then false.
    const bool coasting = !levelComplete() && car.direction() == 1 && car.gasInput() <= 0.0f &&
                          car.brakeInput() <= 0.0f && levelStarted() && !car.isInAir;
    if (!coasting) return torque;
    // Runs once per coasting call, not once per car: four wheel calls in a step invoke it four
    // times.
    if (CarHandler* handler = CarHandler::Instance()) handler->reduceSpeed();
    return 0.0f;
}

void StuntVehicleHooks::groundContactStep(vehicle::VehicleController& car) {
    bool grounded = false;
    for (std::size_t i = 0; i < car.wheelCount(); ++i) grounded = grounded || car.wheelOnGround(i);
    if (!grounded) {
        car.isInAir = true;
        // Repeated on each airborne call, so the spin replaces whatever turning the body had
        // picked up.
        RotateStraight(car);
        return;
    }
    // A car just shown comes down onto the ground as it is set in place: no landing.
    if (car.isInAir && !car.settling()) playLandingSound(car);
    car.isInAir = false;
}

void StuntVehicleHooks::RotateStraight(vehicle::VehicleController& car) {
    if (levelComplete()) return;
    if (physics::Rigidbody* body = car.body())
        body->setAngularVelocity(car.transform().right() * 0.1f);
}

void StuntVehicleHooks::playLandingSound(vehicle::VehicleController& car) {
    // The landing clip is the second entry, so a list of one stays silent.
    if (car.crashClips.size() < 2) return;
    engine::Engine& engine = car.engine();
    engine::SceneObject& holder = engine.createObject("Crash Sound AudioSource", &car.object());
    // Inactive until the source is set up, so it can't start half configured. Activation may start
    // it by itself, hence the check before play().
    holder.setActive(false);
    auto& source = holder.addComponent<audio::AudioSource>();
    source.setClip(car.crashClips[1]);
    // Heard from where the car lands: fainter when the camera watches from afar.
    source.setSpatial(true);
    source.setMinDistance(5.0f);
    source.setMaxDistance(20.0f);
    source.setVolume(engine.service<vehicle::Vehicles>().settings().maxCrashSoundVolume);
    source.setLoop(false);
    source.setRemoveObjectWhenDone(true);
    holder.setActive(true);
    if (!source.isPlaying()) source.play();
}

bool StuntVehicleHooks::inputStep(vehicle::VehicleController&) {
    // The one way in for keys, pads, touches and the headless drive: in a level, nothing moves
    // the car before it starts (the intro, level 1's help) or after its finish.
    const GameController* controller = GameController::Instance();
    // levelStarted() can't stand in here: it is false without a controller and would block the
    // input.
    if (!controller) return true;
    return GameController::IsGameStarted && !controller->isLevelComplete;
}

bool StuntVehicleHooks::onScreenControlsStep(vehicle::OnScreenControls&) {
    // Only the finish stops these; unlike the input, they keep updating before the start.
    return !levelComplete();
}

bool StuntVehicleHooks::holdFieldOfView(vehicle::VehicleCamera& camera) {
    const vehicle::VehicleController* car = camera.target();
    if ((car && car->isInAir) || levelComplete()) return true;
    const CarHandler* handler = CarHandler::instance.get();
    return handler && (handler->canAddForce || handler->isOnRotatingRamp);
}

bool StuntVehicleHooks::orbitAllowed(vehicle::VehicleCamera&) {
    const TouchArea* area = TouchArea::Instance();
    return area && area->ControlsPressed;
}

}  // namespace game
