#pragma once

namespace engine {
class Engine;
class StateValues;
}  // namespace engine

namespace app {

/// Installs the platform modules and the game on a new engine: component types, asset
/// loaders, services, and the state values the runner reports.
void installEverything(engine::Engine& engine, engine::StateValues& values);

}  // namespace app
