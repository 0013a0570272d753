/*
 * Registers each handler on creation, the latest replacing earlier ones, which lets GameController
 * find the new level's start point.
 */
#include "game/play/LevelHandler.h"

#include "engine/FieldVisitor.h"
#include "engine/Instance.h"

namespace game {

LevelHandler* LevelHandler::Instance() {
    return engine::lookupInstance(instance);
}

void LevelHandler::reflect(engine::FieldVisitor& v) {
    v.field("startPoint", startPoint);
}

void LevelHandler::onCreate() {
    engine::registerInstance(instance, *this, engine::RegistrationPolicy::LastCreatedWins);
}

}  // namespace game
