/*
 * Applies the level's rules to the player's car. Trigger volumes are told apart by tag in
 * onTriggerEnter and solid obstacles arrive through onCollisionEnter; both report to the
 * GameController, whose completion flag and last save point decide what a hit means. The static
 * Infaill blocks further failures until it is cleared. Timed follow-ups run through schedule or
 * sequences, and the per-frame and per-step hooks act only while their flags are set.
 */
#include "game/vehicle/CarHandler.h"

#include <string>

#include "animation/Animator.h"
#include "audio/AudioSource.h"
#include "engine/Collision.h"
#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "engine/Instance.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "game/audio/SoundManager.h"
#include "game/cameras/LC_Cam.h"
#include "game/levelobjects/finishHandler.h"
#include "game/play/GameController.h"
#include "physics/BoxCollider.h"
#include "physics/Constraints.h"
#include "physics/ForceMode.h"
#include "physics/Rigidbody.h"
#include "render/Camera.h"
#include "tween/Tweens.h"
#include "ui/Text.h"

namespace game {

namespace {

// Switches the box collider alone and leaves the object active, so a ramp volume stops triggering
// without disappearing.
void enableCollider(engine::SceneObject& volume, bool enabled) {
    if (auto* collider = volume.getComponent<physics::BoxCollider>()) collider->setEnabled(enabled);
}

}  // namespace

CarHandler* CarHandler::Instance() {
    return instance.get();
}

void CarHandler::reflect(engine::FieldVisitor& v) {
    v.field("forceval", forceval);
}

// Infaill is static and outlives the component, so a new car has to clear it or it would ignore
// obstacles after an earlier failure. The camera is taken once: if no controller is registered
// yet, cam stays empty and the field-of-view steps are skipped.
void CarHandler::onCreate() {
    thisRigidbody = object().getComponent<physics::Rigidbody>();
    engine::registerInstance(instance, *this, engine::RegistrationPolicy::LastCreatedWins);
    Infaill = false;
    if (GameController* controller = GameController::Instance()) cam = controller->mainCam;
}

void CarHandler::onTriggerEnter(engine::Component& other) {
    engine::SceneObject& volume = other.object();
    const std::string& tag = volume.tag();
    // Ramps are handled before the controller check because they need none; the tags below do
    // nothing without a controller.
    if (tag == "RotateCollider") return rideRamp(volume);
    GameController* controller = GameController::Instance();
    if (!controller) return;
    if (tag == "Finish") return completeLevel(*controller, volume);
    if (tag == "Obstacle") return failByTrigger(*controller);
    if (tag == "Coin") return takeCoin(*controller, volume);
    // Half speed lasts until the time scale is set again, which a "normalmotion" volume does.
    if (tag == "slowmotion") return engine().setTimeScale(0.5);
    if (tag == "normalmotion") return engine().setTimeScale(1.0);
    if (tag == "savepoint") return passSavePoint(*controller, volume);
    if (tag == "gates") {
        if (auto* gate = volume.getComponent<finishHandler>()) gate->openGates();
    }
}

// Keeps the volume and its pivot for resetRamp and disables the collider so that the ride does not
// trigger again while the ramp turns. A volume without a parent has nothing to turn, but the car's
// axes are still frozen and later released.
void CarHandler::rideRamp(engine::SceneObject& volume) {
    circleCollider = &volume;
    enableCollider(volume, false);
    engine::SceneObject* pivot = volume.parent();
    circleParent = pivot;
    if (physics::Rigidbody* body = thisRigidbody.get())
        body->setConstraints(volume.name() == "CubeZ" ? kCubeZRideMask : kRampRideMask);
    if (pivot) {
        // Saved before the tween starts; afterwards it would be a partly turned rotation.
        circleInitRotation = pivot->transform().rotation();
        engine::Vec3 angles = pivot->transform().localEulerAngles();
        // Only X is replaced, so local angles of (0, 90, 0) turn to (-110, 90, 0).
        angles.x = kRampAngle;
        engine().service<tween::Tweens>().rotateLocal(*pivot, angles, kRampSeconds);
    }
    // Waits as long as the turn lasts, so the axes come free when the ramp reaches its end angle.
    start(RemoveFreez(static_cast<float>(kRampSeconds)));
}

// Hides the volume first so that the finish counts once. Setting isLevelComplete makes mayFail
// refuse later obstacle hits, and the camera's moveCam flag stays on for one second.
void CarHandler::completeLevel(GameController& controller, engine::SceneObject& volume) {
    volume.setActive(false);
    controller.isLevelComplete = true;
    controller.start(controller.ShowCompletePage(0.0f));
    if (LC_Cam* camera = LC_Cam::instance.get()) camera->moveCam = true;
    schedule("RemoveMoveCam", 1.0, [this] { RemoveMoveCam(); });
    if (auto* finish = volume.getComponent<finishHandler>()) finish->ShowParticels();
}

bool CarHandler::mayFail(const GameController& controller) {
    return !Infaill && !controller.isLevelComplete;
}

// Infaill is set at once, so a second obstacle touched in the same moment is ignored. With no save
// point passed the fail page opens, otherwise the pre-level one. Unlike a collision, this path
// neither reads nor changes directRespawn.
void CarHandler::failByTrigger(GameController& controller) {
    if (!mayFail(controller)) return;
    Infaill = true;
    SetKinematicTrue();
    if (!controller.LastSavePointTransform)
        controller.start(controller.ShowFailPage(0.0f));
    else
        controller.start(controller.ShowPreLevelFailPage(0.0f));
}

void CarHandler::takeCoin(GameController& controller, engine::SceneObject& coin) {
    if (SoundManager* sounds = SoundManager::instance.get()) sounds->PlayCoinSound();
    controller.collectedCoins += 1;
    // The label is rebuilt from the new total with a leading space: the fifth coin shows " 5".
    if (controller.collectedCoinsTxt)
        controller.collectedCoinsTxt->setText(" " + std::to_string(controller.collectedCoins));
    collectedCoin = &coin;
    coin.setActive(false);
    schedule("EnableCoinAgain", kCoinHiddenSeconds, [this] { EnableCoinAgain(); });
}

void CarHandler::passSavePoint(GameController& controller, engine::SceneObject& savePoint) {
    if (animation::Animator* fader = controller.screenFader2.get()) fader->SetTrigger("fadeinout");
    // Replaces any earlier save point. From here on, an obstacle hit no longer leads straight to
    // the plain fail page.
    controller.LastSavePointTransform = &savePoint;
    SoundManager* sounds = SoundManager::instance.get();
    if (sounds && sounds->audio2Src) sounds->audio2Src->playOneShot(sounds->checkPointClip);
}

// After a save point, collisions alternate through directRespawn, which starts true: the first
// puts the car back, the second opens the fail page, the third puts it back again. Passing another
// save point does not restart the alternation. Before any save point, each counted hit opens the
// fail page and leaves the flag alone.
void CarHandler::onCollisionEnter(const engine::Collision& collision) {
    const engine::Component* other = collision.other.get();
    if (!other || !other->object().compareTag("Obstacle")) return;
    GameController* controller = GameController::Instance();
    if (!controller || !mayFail(*controller)) return;
    Infaill = true;
    SetKinematicTrue();
    if (!controller->LastSavePointTransform) {
        controller->start(controller->ShowFailPage(0.0f));
        return;
    }
    if (!directRespawn) {
        directRespawn = true;
        controller->start(controller->ShowFailPage(0.0f));
        return;
    }
    directRespawn = false;
    if (engine::SceneObject* popup = controller->Chnacepopup.get()) popup->setActive(true);
    // Scheduled on the controller and capturing no car, since Infaill is static. It is cleared
    // before SuccessEvent so that obstacles count again by the time that runs.
    controller->schedule("SuccessEvent", kPutBackDelay, [controller] {
        Infaill = false;
        controller->SuccessEvent();
    });
}

// A kinematic body no longer responds to forces, which holds the car where it failed. Nothing in
// this class turns it back.
void CarHandler::SetKinematicTrue() {
    if (physics::Rigidbody* body = thisRigidbody.get()) body->setKinematic(true);
}

engine::Sequence CarHandler::RemoveFreez(float delay) {
    co_await engine::seconds(delay);
    // The body is looked up after the wait, as it may have gone in the meantime.
    if (physics::Rigidbody* body = thisRigidbody.get()) body->setConstraints(physics::kFreezeNone);
    isOnRotatingRamp = false;
}

void CarHandler::EnableCoinAgain() {
    if (engine::SceneObject* coin = collectedCoin.get()) coin->setActive(true);
}

void CarHandler::RemoveMoveCam() {
    if (LC_Cam* camera = LC_Cam::instance.get()) camera->moveCam = false;
}

void CarHandler::onUpdate() {
    if (isOnRotatingRamp && GameController::Instance()) resetRamp();
}

// Runs every frame while the flag is set: returns the pivot to its saved rotation, re-arms the
// trigger volume and sets the car's world Y angle to zero, keeping the other two.
void CarHandler::resetRamp() {
    if (engine::SceneObject* pivot = circleParent.get())
        pivot->transform().setRotation(circleInitRotation);
    if (engine::SceneObject* volume = circleCollider.get()) enableCollider(*volume, true);
    engine::Vec3 angles = transform().eulerAngles();
    angles.y = 0.0f;
    transform().setEulerAngles(angles);
    if (render::Camera* camera = cam.get()) {
        const float fov = camera->fieldOfView();
        // Closes a share of the remaining gap to 100 each frame. With a frame time of 0.02 the
        // share is 0.1, so 60 becomes 64, then 67.6.
        const auto rate = static_cast<float>(5.0 * engine().gameFrameTime());
        camera->setFieldOfView(fov + (100.0f - fov) * rate);
    }
}

void CarHandler::reduceSpeed() {
    physics::Rigidbody* body = thisRigidbody.get();
    // At 1 or slower, or moving towards -Z, the car gets no push.
    if (!body || body->velocity().z <= 1.0f) return;
    const auto push = static_cast<float>(forceval * -1000.0 * engine::kFixedStep);
    body->addRelativeForce({0.0f, 0.0f, push}, physics::ForceMode::Force);
}

// With forceval at 400 the boost is 2,000,000 times the step, five times the push of reduceSpeed
// and in the opposite direction. The field of view closes a fixed share of its gap to the target
// in each step.
void CarHandler::onPhysicsStep() {
    if (!canAddForce) return;
    if (physics::Rigidbody* body = thisRigidbody.get()) {
        const auto push = static_cast<float>(forceval * 5000.0 * engine::kFixedStep);
        body->addRelativeForce({0.0f, 0.0f, push}, physics::ForceMode::Force);
    }
    if (render::Camera* camera = cam.get()) {
        const float fov = camera->fieldOfView();
        camera->setFieldOfView(fov + (targetFieldOfView - fov) *
                                         static_cast<float>(5.0 * engine::kFixedStep));
    }
    // removeForce records that the end of this boost is already scheduled; without it every step
    // would schedule another.
    if (!removeForce) {
        schedule("RemoveForce", speedDuration, [this] { RemoveForce(); });
        removeForce = true;
    }
}

// Clears both flags, so a later boost schedules its own end.
void CarHandler::RemoveForce() {
    canAddForce = false;
    removeForce = false;
}

}  // namespace game
