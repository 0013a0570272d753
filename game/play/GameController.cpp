#include "game/play/GameController.h"

#include "engine/FieldVisitor.h"
#include "engine/Instance.h"
#include "render/Camera.h"

namespace game {

GameController* GameController::Instance() {
    return engine::lookupInstance(_instance);
}

void GameController::reflect(engine::FieldVisitor& v) {
    v.field("mainCam", mainCam);
}

void GameController::onCreate() {
    IsGameStarted = false;
    engine::registerInstance(_instance, *this, engine::RegistrationPolicy::LastCreatedWins);
}

}  // namespace game
