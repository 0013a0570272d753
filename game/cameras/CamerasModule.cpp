/*
 * Ties each camera component type to its name and attaches the member functions that can be
 * invoked as named operations.
 */
#include "game/cameras/CamerasModule.h"

#include "engine/ComponentRegistry.h"
#include "game/cameras/CameraFarControll.h"
#include "game/cameras/CameraMovementHandler.h"
#include "game/cameras/CameraRotControl.h"
#include "game/cameras/CameraSeeIt.h"
#include "game/cameras/LC_Cam.h"

namespace game {

void registerCameras(engine::ComponentRegistry& registry) {
    registry.add<CameraSeeIt>("CameraSeeIt");
    registry.add<CameraFarControll>("CameraFarControll");
    registry.add<LC_Cam>("LC_Cam").operation("RotateCam", &LC_Cam::RotateCam);
    // The component's own update never calls this step, so the pivot moves toward targetPos only
    // when something invokes it.
    registry.add<CameraMovementHandler>("CameraMovementHandler")
        .operation("CheckForLerpingPosition", &CameraMovementHandler::CheckForLerpingPosition);
    // These operations leave camMode alone, so the late update still steps toward that mode's
    // pose.
    registry.add<CameraRotControl>("CameraRotControl")
        .operation("FarView", &CameraRotControl::FarView)
        .operation("LeftView", &CameraRotControl::LeftView)
        .operation("RightView", &CameraRotControl::RightView)
        .operation("DefaultView", &CameraRotControl::DefaultView)
        .operation("CameraViews", &CameraRotControl::CameraViews);
}

}  // namespace game
