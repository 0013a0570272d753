#include "game/cameras/CameraRotControl.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "engine/Instance.h"
#include "engine/SceneObject.h"

namespace game {

namespace {

/// Normalised lerp, turning the shorter way round: like the position, each step closes a
/// fraction of what is left, so the exact angular speed within a step does not matter.
engine::Quat nlerp(const engine::Quat& from, engine::Quat to, float t) {
    if (glm::dot(from, to) < 0.0f) to = -to;
    return glm::normalize(from * (1.0f - t) + to * t);
}

}  // namespace

CameraRotControl* CameraRotControl::Instance() {
    return engine::lookupInstance(instance);
}

void CameraRotControl::reflect(engine::FieldVisitor& v) {
    v.field("farViewPos", farViewPos);
    v.field("leftViewPos", leftViewPos);
    v.field("rightviewpos", rightviewpos);
    v.field("moveTime", moveTime);
}

void CameraRotControl::onCreate() {
    engine::registerInstance(instance, *this, engine::RegistrationPolicy::LastCreatedWins);
}

void CameraRotControl::onFirstFrame() {
    defaultPos = {transform().position(), transform().rotation()};
    camMode = CameraMode::defaultt;
}

void CameraRotControl::onLateUpdate() {
    switch (camMode) {
        case CameraMode::far:
            FarView();
            break;
        case CameraMode::right:
            RightView();
            break;
        case CameraMode::defaultt:
            DefaultView();
            break;
        case CameraMode::left:
            break;
    }
}

void CameraRotControl::FarView() {
    approach(farViewPos.get());
}

// The left view has a pose but no approach: the camera stays where it is.
void CameraRotControl::LeftView() {}

void CameraRotControl::RightView() {
    approach(rightviewpos.get());
}

void CameraRotControl::DefaultView() {
    approach(defaultPos);
}

void CameraRotControl::CameraViews(int viewCount) {
    if (viewCount == 0) FarView();
}

void CameraRotControl::approach(const engine::SceneObject* view) {
    if (!view) return;
    approach(Pose{view->transform().position(), view->transform().rotation()});
}

// The factor is clamped so that a long frame lands on the pose instead of overshooting it.
void CameraRotControl::approach(const Pose& pose) {
    const float t = std::clamp(moveTime * static_cast<float>(engine().gameFrameTime()), 0.0f, 1.0f);
    engine::Transform& own = transform();
    own.setPosition(own.position() + (pose.position - own.position()) * t);
    own.setRotation(nlerp(own.rotation(), pose.rotation, t));
}

}  // namespace game
