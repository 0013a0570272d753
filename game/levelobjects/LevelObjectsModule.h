#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

/// Registers the level objects (tweened obstacles, trigger props, finish gates) by their class
/// names, with the operations that scheduled calls, the car's rules and animations call by name.
void registerLevelObjects(engine::ComponentRegistry& registry);

}  // namespace game
