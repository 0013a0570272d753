#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace game {

/// Keeps its camera facing the level's current car.
class CameraSeeIt : public engine::Component {
public:
    /// The current car, taken on the first frame.
    engine::Ref<engine::SceneObject> target;

    void onFirstFrame() override;
    /// After the car has moved this frame.
    void onLateUpdate() override;
};

}  // namespace game
