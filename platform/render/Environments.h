#pragma once

#include <vector>

#include "engine/EngineService.h"
#include "engine/Ref.h"

namespace engine {
class Engine;
}

namespace render {

class Environment;

/// Answers which Environment the world is drawn under: of the enabled ones active in the
/// hierarchy in the loaded scenes, the one whose creation step ran last. A level copy is made
/// after its scene has started, so its own look overrides the scene's; hiding or destroying it
/// hands back at once.
class Environments : public engine::EngineService {
public:
    explicit Environments(engine::Engine&) {}

    /// The Environment that holds now, or none (the default look holds).
    const Environment* current();

private:
    friend class Environment;
    void add(Environment& environment);

    /// In the order their creation steps ran; destroyed ones read none and are dropped.
    std::vector<engine::Ref<Environment>> environments_;
};

}  // namespace render
