#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "tween/LoopMode.h"

namespace game {

/// On a trigger volume: each time the car enters, `movableObj` flies to `initPos`, turning to
/// its orientation on the way (world space, linear).
class AeroplaneTrigger : public engine::Component {
public:
    /// The object that flies.
    engine::Ref<engine::SceneObject> movableObj;
    /// Where it flies to, and the orientation it turns to.
    engine::Ref<engine::SceneObject> initPos;
    /// Seconds of game time of the flight.
    float moveTime = 1.0f;
    /// Loop mode of the flight's move (the turn plays once).
    tween::LoopMode loop = tween::LoopMode::None;

    void reflect(engine::FieldVisitor& v) override;
    void onTriggerEnter(engine::Component& other) override;
};

}  // namespace game
