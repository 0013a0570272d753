#include "game/services/AnalyticsInit.h"

#include "analytics/Analytics.h"
#include "engine/Engine.h"

namespace game {

void AnalyticsInit::onFirstFrame() {
    auto& analytics = engine().service<analytics::Analytics>();
    // The continuation runs on the check's own thread: it touches nothing but the switch.
    analytics.checkAndFixDependenciesAsync([&analytics](analytics::DependencyStatus) {
        analytics.setAnalyticsCollectionEnabled(true);
    });
}

}  // namespace game
