#pragma once

namespace engine {
class ComponentRegistry;
class StateValues;
}  // namespace engine

namespace game {

/// Registers the ads and outreach components and their operations.
void registerServices(engine::ComponentRegistry& registry);

/// The values of the ad service the headless runner reports.
void describeServiceValues(engine::StateValues& values);

}  // namespace game
