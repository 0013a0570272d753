#include "game/cameras/CameraMovementHandler.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "engine/Instance.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "game/menu/lvlSelection.h"
#include "input/Input.h"
#include "render/Camera.h"
#include "render/Cameras.h"

namespace game {

namespace {

using Phase = input::TouchPhase;

engine::Vec2 previousPosition(const input::Touch& touch) {
    return touch.position - touch.deltaPosition;
}

// Lower bound first, like std::clamp, but defined when a scene sets the bounds the wrong way
// round.
float clampBetween(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

}  // namespace

CameraMovementHandler* CameraMovementHandler::Instance() {
    return engine::lookupInstance(_instance);
}

void CameraMovementHandler::reflect(engine::FieldVisitor& v) {
    v.field("CameraMode", CameraMode,
            {{"FreeHand", CAMERA_MODE::FreeHand}, {"Static", CAMERA_MODE::Static}});
    v.field("response", response);
    v.field("yMinLimit", yMinLimit);
    v.field("yMaxLimit", yMaxLimit);
    v.field("zoomMinimum", zoomMinimum);
    v.field("zoomMaximum", zoomMaximum);
    v.field("zoomResponse", zoomResponse);
    v.field("targetPos", targetPos);
    v.field("f_PosLerpSpeed", f_PosLerpSpeed);
}

void CameraMovementHandler::onCreate() {
    if (object().childCount() > 0) _cameraObj = &object().child(0);
}

// The region spans the full width and the middle two thirds of the height, from the screen
// size of this frame; it is not recomputed when the screen changes later.
void CameraMovementHandler::onFirstFrame() {
    diffInMag = 0.0f;
    if (auto* cameras = engine().findService<render::Cameras>())
        if (render::Camera* main = cameras->drawing()) fieldOfView = main->fieldOfView();
    eulerAngle = transform().eulerAngles();

    const auto width = static_cast<float>(engine().screenWidth());
    const auto height = static_cast<float>(engine().screenHeight());
    TouchLimit.width = width;
    TouchLimit.height = height / 1.5f;
    TouchLimit.x = (width - TouchLimit.width) * 0.5f;
    TouchLimit.y = (height - TouchLimit.height) * 0.5f;
    RightLimit = width - TouchLimit.x;
    UpLimit = height - TouchLimit.y;
}

void CameraMovementHandler::onUpdate() {
    if (!lvlSelection::IsInUpgrade || CameraMode != CAMERA_MODE::FreeHand) return;
    classifyTouches();
    measurePinch();
    dragOrCoast();
    turn();
}

bool CameraMovementHandler::insideHorizontally(const input::Touch& touch) const {
    return touch.position.x > TouchLimit.x && touch.position.x < RightLimit;
}

bool CameraMovementHandler::insideRegion(const input::Touch& touch) const {
    return insideHorizontally(touch) && touch.position.y > TouchLimit.y &&
           touch.position.y < UpLimit;
}

// Only a touch that begins inside starts a drag, so a finger that strays out and back, or the
// finger left over when one of two lifts, never turns the camera.
void CameraMovementHandler::classifyTouches() {
    const std::vector<input::Touch>& touches = engine().service<input::Input>().touches();
    if (touches.size() == 1) {
        const input::Touch& touch = touches.front();
        if (insideRegion(touch)) {
            if (touch.phase == Phase::Began) {
                const engine::Vec2 pointer = engine().service<input::Input>().pointerPosition();
                initialPos = {pointer.x, pointer.y, 0.0f};
                isSingleTouchEnabled = true;
            }
            if (touch.phase == Phase::Ended || touch.phase == Phase::Canceled)
                isSingleTouchEnabled = false;
        } else {
            isSingleTouchEnabled = false;
        }
        isMultiTouchEnabled = false;
        return;
    }
    isSingleTouchEnabled = false;
    isMultiTouchEnabled =
        touches.size() == 2 && insideHorizontally(touches[0]) && insideHorizontally(touches[1]);
}

void CameraMovementHandler::measurePinch() {
    if (!isMultiTouchEnabled) {
        diffInMag *= kPinchFade;
        return;
    }
    const std::vector<input::Touch>& touches = engine().service<input::Input>().touches();
    const float before = glm::distance(previousPosition(touches[0]), previousPosition(touches[1]));
    const float now = glm::distance(touches[0].position, touches[1].position);
    diffInMag = before - now;
    if (std::abs(diffInMag) > kMinPinchPixels) diffInMag *= zoomResponse;
}

// A finger held still keeps the last rate on each axis, so a swipe that stops keeps turning.
void CameraMovementHandler::dragOrCoast() {
    if (!isSingleTouchEnabled) {
        xDiff = 0.0f;
        yDiff = 0.0f;
        xOffset *= kYawCoast;
        yOffset *= kPitchCoast;
        return;
    }
    const engine::Vec2 pointer = engine().service<input::Input>().pointerPosition();
    xDiff = pointer.x - initialPos.x;
    yDiff = pointer.y - initialPos.y;
    initialPos = {pointer.x, pointer.y, 0.0f};
    if (std::abs(xDiff) > kMinDragPixels) xOffset = xDiff * response;
    if (std::abs(yDiff) > kMinDragPixels) yOffset = yDiff * response;
}

// The pitch is clamped on the reported angle, in [0, 360), without wrapping: a pivot tipped
// below the horizon reads near 360 and lands on the upper bound. The roll is always levelled.
void CameraMovementHandler::turn() {
    const engine::Vec3 e = transform().eulerAngles();
    const float pitch = clampBetween(e.x - yOffset, yMinLimit, yMaxLimit);
    eulerAngle = {e.x, e.y + xOffset, e.z};
    transform().setEulerAngles({pitch, eulerAngle.y, 0.0f});
}

// The factor is clamped so that a long frame lands on the target instead of overshooting it.
void CameraMovementHandler::CheckForLerpingPosition() {
    const engine::Vec3 from = transform().localPosition();
    if (from == targetPos) return;
    const float t =
        std::clamp(static_cast<float>(engine().gameFrameTime()) * f_PosLerpSpeed, 0.0f, 1.0f);
    transform().setLocalPosition(from + (targetPos - from) * t);
}

float CameraMovementHandler::ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return clampBetween(angle, min, max);
}

}  // namespace game
