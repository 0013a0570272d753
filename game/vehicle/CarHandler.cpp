#include "game/vehicle/CarHandler.h"

#include "engine/FieldVisitor.h"
#include "engine/Instance.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "game/play/GameController.h"
#include "physics/ForceMode.h"
#include "physics/Rigidbody.h"
#include "render/Camera.h"

namespace game {

CarHandler* CarHandler::Instance() {
    return engine::lookupInstance(instance);
}

void CarHandler::reflect(engine::FieldVisitor& v) {
    v.field("forceval", forceval);
}

void CarHandler::onCreate() {
    thisRigidbody = object().getComponent<physics::Rigidbody>();
    engine::registerInstance(instance, *this, engine::RegistrationPolicy::LastCreatedWins);
    if (GameController* controller = GameController::Instance()) cam = controller->mainCam;
}

void CarHandler::reduceSpeed() {
    physics::Rigidbody* body = thisRigidbody.get();
    if (!body || body->velocity().z <= 1.0f) return;
    const auto push = static_cast<float>(forceval * -1000.0 * engine::kFixedStep);
    body->addRelativeForce({0.0f, 0.0f, push}, physics::ForceMode::Force);
}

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
    if (!removeForce) {
        schedule("RemoveForce", speedDuration, [this] { RemoveForce(); });
        removeForce = true;
    }
}

void CarHandler::RemoveForce() {
    canAddForce = false;
    removeForce = false;
}

}  // namespace game
