#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
class StateValues;
}  // namespace engine

namespace app {

/// The content of a state line: the active scene, the time scale, the store, the state values
/// and the UI objects shown.
class StateReport {
public:
    StateReport(engine::Engine& engine, const engine::StateValues& values)
        : engine_(engine), values_(values) {}

    nlohmann::ordered_json state() const;

private:
    /// Every key, sorted; ints as numbers, texts as strings.
    nlohmann::ordered_json store() const;
    nlohmann::ordered_json values() const;
    /// The paths of the objects active in the hierarchy directly under an active canvas.
    nlohmann::ordered_json shown() const;

    engine::Engine& engine_;
    const engine::StateValues& values_;
};

}  // namespace app
