#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "analytics/DependencyStatus.h"
#include "engine/EngineService.h"
#include "engine/EngineSystem.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace analytics {

/// The analytics layer, reached as `engine.service<Analytics>()`: an asynchronous dependency
/// check, the collection switch, and events. While collection is on, each event becomes one
/// JSON line in "analytics_events.jsonl" beside the store's file; a "session_start" comes
/// before the first one, and every scene start records a "screen_view". While the store works
/// in memory, or when the file cannot be written, events are dropped.
class Analytics final : public engine::EngineService, public engine::EngineSystem {
public:
    static constexpr const char* kEventsFile = "analytics_events.jsonl";

    explicit Analytics(engine::Engine& engine);
    /// Waits for the checks still running.
    ~Analytics() override;
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    /// Runs the check on a thread of its own and calls `then` there with what it found. A
    /// dispatcher work token is held until `then` has returned, so a headless run sees the
    /// check finished before its next frame. `then` must touch no game state.
    void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> then);
    /// What the check reports from now on (Available unless a test says otherwise).
    void setDependencyOutcome(DependencyStatus outcome) { outcome_ = outcome; }

    /// Any thread.
    void setAnalyticsCollectionEnabled(bool enabled) { enabled_ = enabled; }
    bool collectionEnabled() const { return enabled_; }

    /// Main thread. Dropped while collection is off.
    void logEvent(std::string_view name,
                  const nlohmann::json& parameters = nlohmann::json::object());
    /// Where events go now; empty while the store works in memory.
    std::filesystem::path eventsFile() const;

    void sceneStarted(engine::Scene& scene) override;

private:
    void append(std::string_view name, const nlohmann::json& parameters) const;

    engine::Engine& engine_;
    std::atomic<bool> enabled_{false};
    std::atomic<DependencyStatus> outcome_{DependencyStatus::Available};
    bool sessionStarted_ = false;
    std::mutex checksMutex_;
    std::vector<std::thread> checks_;
};

}  // namespace analytics
