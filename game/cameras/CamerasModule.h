#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

/// Registers the camera components by class name, with the operations scenes bind.
void registerCameras(engine::ComponentRegistry& registry);

}  // namespace game
