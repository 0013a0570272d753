/*
 * Turns its object toward the car each frame; the car is fetched once, so a later change of
 * currentCar is not followed.
 */
#include "game/cameras/CameraSeeIt.h"

#include "engine/SceneObject.h"
#include "game/play/GameController.h"

namespace game {

void CameraSeeIt::onFirstFrame() {
    if (GameController* controller = GameController::Instance()) target = controller->currentCar;
}

void CameraSeeIt::onLateUpdate() {
    if (engine::SceneObject* car = target.get()) transform().lookAt(car->transform());
}

}  // namespace game
