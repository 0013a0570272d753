#pragma once

namespace engine {
class Engine;
class StateValues;
}  // namespace engine

namespace game {

/// Registers the game's component types, their operations, and the state values the
/// headless runner reports.
void installGame(engine::Engine& engine, engine::StateValues& values);

}  // namespace game
