/*
 * Turns events and scene starts into JSON lines appended to a file beside the store's, and runs
 * dependency checks on background threads. logEvent tests the collection switch and puts one
 * session_start ahead of the first event; append then asks eventsFile for the target on each call.
 * The list of check threads is guarded by a mutex and joined on destruction.
 */
#include "analytics/Analytics.h"

#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "engine/Dispatcher.h"
#include "engine/Engine.h"
#include "engine/PlatformClock.h"
#include "engine/Scene.h"
#include "store/KeyValueStore.h"

namespace analytics {

Analytics::Analytics(engine::Engine& engine) : engine_(engine) {}

Analytics::~Analytics() {
    const std::lock_guard lock(checksMutex_);
    for (std::thread& check : checks_) check.join();
}

void Analytics::checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> then) {
    // Taken on the calling thread before the new one exists, so there is no gap in which a check
    // is pending without a token.
    auto work = std::make_unique<engine::Dispatcher::Work>(engine_.dispatcher());
    const DependencyStatus found = outcome_;
    const std::lock_guard lock(checksMutex_);
    checks_.emplace_back([then = std::move(then), work = std::move(work), found]() mutable {
        then(found);
        work.reset();
    });
}

void Analytics::logEvent(std::string_view name, const nlohmann::json& parameters) {
    if (!enabled_) return;
    if (!sessionStarted_) {
        // Not reset elsewhere, so switching collection off and on again writes no second
        // session_start.
        sessionStarted_ = true;
        append("session_start", nlohmann::json::object());
    }
    append(name, parameters);
}

std::filesystem::path Analytics::eventsFile() const {
    const std::filesystem::path store = engine_.service<store::KeyValueStore>().file();
    return store.empty() ? store : store.parent_path() / kEventsFile;
}

void Analytics::sceneStarted(engine::Scene& scene) {
    logEvent("screen_view", {{"screen", scene.name()}});
}

void Analytics::append(std::string_view name, const nlohmann::json& parameters) const {
    const std::filesystem::path file = eventsFile();
    if (file.empty()) return;
    nlohmann::ordered_json line;
    line["time"] = engine::PlatformClock::format(engine_.clock().now());
    line["event"] = name;
    line["parameters"] = parameters;
    std::ofstream out(file, std::ios::app);
    // Indent -1 keeps the record on one line; with the replace handler, invalid UTF-8 becomes
    // U+FFFD instead of making dump throw.
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

}  // namespace analytics
