#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace render {
class Camera;
}

namespace game {

/// The hub of a level: holds the level's pages, cameras, cars and templates, sets the chosen
/// car and level up, runs the intro and counts the level time. Every level component reaches
/// it through `Instance()`.
class GameController : public engine::Component {
public:
    /// The level's controller; set when it is created, found again when its scene is gone.
    static inline engine::Ref<GameController> _instance;
    /// The level is running: the timer counts and the car's coasting slow-down applies.
    static inline bool IsGameStarted = false;

    /// None when no level controller exists (as in the menu).
    static GameController* Instance();

    /// The level's main camera.
    engine::Ref<render::Camera> mainCam;
    /// The finish was reached.
    bool isLevelComplete = false;

    void reflect(engine::FieldVisitor& v) override;
    void onCreate() override;
};

}  // namespace game
