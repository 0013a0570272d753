#pragma once

#include <vector>

#include "engine/EngineService.h"
#include "engine/EngineSystem.h"
#include "engine/Ref.h"

namespace engine {
class Engine;
}

namespace animation {

class Animator;

/// Plays the engine's animators: `engine.service<animation::Animations>()`.
///
/// Clips play in game time and advance in frame step 7, beside the tweens: a clip started in
/// frame N counts from frame N's game time and is first written in frame N + 1. A frame in which
/// no game time passes (time scale 0) writes nothing and fires nothing. Animators take their
/// turn in the order they were created.
class Animations : public engine::EngineService, public engine::EngineSystem {
public:
    explicit Animations(engine::Engine& engine) : engine_(engine) {}

    /// Called by an animator when it is created.
    void add(Animator& animator);

    void advanceTimed(double gameFrameTime, double realFrameTime) override;

private:
    engine::Engine& engine_;
    std::vector<engine::Ref<Animator>> animators_;
};

}  // namespace animation
