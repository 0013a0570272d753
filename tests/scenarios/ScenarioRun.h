#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameSetUp.h"
#include "HeadlessRunner.h"

namespace scenario {

using json = nlohmann::json;

/// One headless run over the game's own content: its exit code, the reason of a failure, the
/// transcript as text and line by line, and its state lines (snapshots first, the final one
/// last).
struct ScenarioRun {
    int code = -1;
    std::string error;
    std::string transcript;
    std::vector<json> lines;
    std::vector<json> states;

    const json& last() const { return states.back(); }
    const json& finalState() const { return last().at("state"); }
    json value(std::size_t state, const std::string& key) const {
        return states.at(state).at("state").at("values").at(key);
    }
    json stored(std::size_t state, const std::string& key) const {
        const json& store = states.at(state).at("state").at("store");
        return store.contains(key) ? store.at(key) : json();
    }
    int frame(std::size_t state) const { return states.at(state).at("frame"); }
    std::vector<int> framesOf(const std::string& key, const json& value) const {
        std::vector<int> frames;
        for (const json& line : lines)
            if (line.contains(key) && line.at(key) == value) frames.push_back(line.at("frame"));
        return frames;
    }
    bool has(const std::string& key, const json& value) const {
        return !framesOf(key, value).empty();
    }
    /// The scenes that became active, in order.
    std::vector<std::string> scenes() const {
        std::vector<std::string> names;
        for (const json& line : lines)
            if (line.contains("scene") && line.contains("index")) names.push_back(line.at("scene"));
        return names;
    }
};

/// The options of a run over the game's content with everything installed.
inline app::RunnerOptions contentOptions() {
    app::RunnerOptions options;
    options.contentDir = STUNTCAR_CONTENT_DIR;
    options.setUp = app::installEverything;
    return options;
}

inline ScenarioRun runScript(const json& script, const app::RunnerOptions& options) {
    std::ostringstream out, err;
    ScenarioRun r;
    r.code = app::runHeadless(script.dump(), options, out, err);
    r.error = err.str();
    r.transcript = out.str();
    std::istringstream text(r.transcript);
    for (std::string line; std::getline(text, line);) {
        r.lines.push_back(json::parse(line));
        if (r.lines.back().contains("state")) r.states.push_back(r.lines.back());
    }
    return r;
}

/// Steps run straight in level `level` with car `car`.
inline ScenarioRun runLevel(int level, int car, const json& steps) {
    app::RunnerOptions options = contentOptions();
    options.levelChoice = app::LevelChoice{level, car};
    return runScript(json{{"steps", steps}}, options);
}

}  // namespace scenario
