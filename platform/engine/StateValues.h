#pragma once

#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Engine;

/// The values the headless runner reports in a state line and waits on, keyed "Class.member".
/// Each piece of the game registers the keys of its own members.
class StateValues {
public:
    using Reader = std::function<nlohmann::json(Engine&)>;

    void add(std::string key, Reader reader) { readers_[std::move(key)] = std::move(reader); }
    bool has(const std::string& key) const { return readers_.contains(key); }
    nlohmann::json read(Engine& engine, const std::string& key) const {
        auto it = readers_.find(key);
        return it == readers_.end() ? nlohmann::json() : it->second(engine);
    }
    /// Every key, sorted.
    nlohmann::json readAll(Engine& engine) const {
        nlohmann::json all = nlohmann::json::object();
        for (const auto& [key, reader] : readers_) all[key] = reader(engine);
        return all;
    }

private:
    std::map<std::string, Reader> readers_;
};

}  // namespace engine
