#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace game {

/// The intro camera: faces its target every frame and backs away from it a little each frame.
class LookAtObj : public engine::Component {
public:
    /// Distance backed off per frame (not per second: the drift follows the frame rate).
    static constexpr float kBackOffPerFrame = 0.01f;

    engine::Ref<engine::SceneObject> MyTarget;

    void reflect(engine::FieldVisitor& v) override;
    void onUpdate() override;
};

}  // namespace game
