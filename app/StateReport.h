#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
class SceneObject;
class StateValues;
}  // namespace engine

namespace app {

/// The content of a state line: the active scene, the time scale, the store, the state values,
/// the UI objects shown and, when the script watches any, the poses of the watched objects.
class StateReport {
public:
    StateReport(engine::Engine& engine, const engine::StateValues& values,
                const std::optional<std::vector<std::string>>& watch)
        : engine_(engine), values_(values), watch_(watch) {}

    nlohmann::ordered_json state() const;

private:
    /// Every key, sorted; ints as numbers, texts as strings.
    nlohmann::ordered_json store() const;
    nlohmann::ordered_json values() const;
    /// The paths of the objects active in the hierarchy directly under an active canvas.
    nlohmann::ordered_json shown() const;
    /// Each watched path's pose, or null when no object has that path.
    nlohmann::ordered_json objects() const;
    const engine::SceneObject* watched(const std::string& path) const;

    engine::Engine& engine_;
    const engine::StateValues& values_;
    const std::optional<std::vector<std::string>>& watch_;
};

}  // namespace app
