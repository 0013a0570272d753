/*
 * Cuts to a shot camera when an object tagged "Player" enters the trigger, then runs the rest of
 * the shot as a timed sequence. The first frame collects the main camera's object and the effect
 * objects that the sequence later needs. The chosen index is kept in randomCameraInt, which
 * overlapping runs share.
 */
#include "game/cameras/CameraFarControll.h"

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "game/play/GameController.h"
#include "render/Camera.h"

namespace game {

void CameraFarControll::reflect(engine::FieldVisitor& v) {
    v.field("camnum", camnum);
    v.field("cameras", cameras);
    v.field("useSlowMotion", useSlowMotion);
    v.field("normalTimeScaleDelay", normalTimeScaleDelay);
    v.field("fireParticlesParent", fireParticlesParent);
}

void CameraFarControll::onFirstFrame() {
    GameController* controller = GameController::Instance();
    if (controller && controller->mainCam) mainCarCamera = &controller->mainCam->object();
    engine::SceneObject* parent = fireParticlesParent.get();
    if (!parent) return;
    // Takes direct children only; a child added after the first frame is not lit by a shot.
    for (const auto& child : parent->children()) effectsList.emplace_back(child.get());
}

void CameraFarControll::onTriggerEnter(engine::Component& other) {
    const engine::SceneObject& entering = other.object();
    // The tag is read from the object that owns the entering component, not from its parents.
    if (!entering.compareTag("Player")) return;
    engine::log("hit::" + entering.name());
    // The index is copied so that ResetCamPos hides the camera this entry showed, even if camnum
    // changes during the shot.
    randomCameraInt = camnum;
    // Without a shot camera to cut to, the main camera stays on.
    engine::SceneObject* shot = shotCamera(randomCameraInt);
    if (!shot) return;
    shot->setActive(true);
    setMainCameraEnabled(false);
    start(CamEffect());
}

// Every wait is in game time, so the slowed middle stretches in real time.
engine::Sequence CameraFarControll::CamEffect() {
    co_await engine::seconds(kLeadSeconds);
    if (fireParticlesParent) {
        for (const auto& effect : effectsList)
            if (effect) effect->setActive(true);
    }
    if (useSlowMotion) TimeSlowDown();
    // With the default delay of 0.8 and slow motion at 0.2, this wait lasts 0.8 / 0.2 = 4 real
    // seconds, so a shot takes about 0.5 + 4 + 0.5 = 5.
    co_await engine::seconds(normalTimeScaleDelay);
    TimeReset();
    co_await engine::seconds(kTailSeconds);
    ResetCamPos();
}

void CameraFarControll::TimeSlowDown() {
    engine().setTimeScale(kSlowMotionScale);
}

// Also ends slow motion that something else started.
void CameraFarControll::TimeReset() {
    engine().setTimeScale(1.0);
}

void CameraFarControll::ResetCamPos() {
    if (engine::SceneObject* shot = shotCamera(randomCameraInt)) shot->setActive(false);
    setMainCameraEnabled(true);
}

engine::SceneObject* CameraFarControll::shotCamera(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= cameras.size()) return nullptr;
    return cameras[static_cast<std::size_t>(index)].get();
}

void CameraFarControll::setMainCameraEnabled(bool enabled) {
    engine::SceneObject* main = mainCarCamera.get();
    if (!main) return;
    // Only the Camera component is switched, so the object stays active and its other components
    // keep running.
    if (auto* camera = main->getComponent<render::Camera>()) camera->setEnabled(enabled);
}

}  // namespace game
