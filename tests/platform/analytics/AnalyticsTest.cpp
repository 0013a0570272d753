// The analytics layer: the dependency check on its own thread, the collection switch, and the
// events file.
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "analytics/Analytics.h"
#include "store/KeyValueStore.h"
#include "support/EngineFixture.h"
#include "support/TemporaryDirectory.h"

namespace {

using analytics::Analytics;
using analytics::DependencyStatus;
using nlohmann::json;

// The directory base comes first, so it is built before the engine and destroyed after it: a file
// the engine still writes to on the way down has its directory.
class AnalyticsTest : public testing_support::TemporaryDirectory,
                      public testing_support::EngineFixture {
protected:
    Analytics& analytics() { return engine_.service<Analytics>(); }

    // Reads back one JSON object per line. A file that was never created gives an empty list,
    // because getline fails on a stream that did not open; a malformed line throws from parse and
    // so fails the test.
    std::vector<json> events() const {
        std::vector<json> lines;
        std::ifstream in(dir_ / Analytics::kEventsFile);
        for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
        return lines;
    }
};

TEST_F(AnalyticsTest, TheCheckReportsOnAThreadOfItsOwnAndIsDoneBeforeTheNextFrame) {
    const std::thread::id main = std::this_thread::get_id();
    // Both locals start at values the expectations reject, so the test cannot pass if the callback
    // never runs.
    std::thread::id ranOn = main;
    DependencyStatus found = DependencyStatus::Available;
    analytics().setDependencyOutcome(DependencyStatus::UnavailableMissing);
    analytics().checkAndFixDependenciesAsync([&](DependencyStatus status) {
        ranOn = std::this_thread::get_id();
        found = status;
        analytics().setAnalyticsCollectionEnabled(true);
    });
    // Joins the check before the locals it captured by reference are read. No frame is run, so the
    // callback cannot have waited for one.
    engine_.dispatcher().waitForIdle();
    EXPECT_NE(ranOn, main);
    EXPECT_EQ(found, DependencyStatus::UnavailableMissing);
    EXPECT_TRUE(analytics().collectionEnabled());
}

TEST_F(AnalyticsTest, EventsGoToTheFileBesideTheStoreOnlyWhileCollectionIsOn) {
    engine_.service<store::KeyValueStore>().open(dir_);
    analytics().logEvent("dropped");
    analytics().setAnalyticsCollectionEnabled(true);
    analytics().logEvent("level_start", {{"level", 3}});
    engine_.startScene("plain_a");
    analytics().setAnalyticsCollectionEnabled(false);
    engine_.startScene("plain_b");
    const std::vector<json> lines = events();
    // The session_start line comes without a call here, ahead of the first logged event. The event
    // logged before the switch went on and the start of plain_b leave no line.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].at("event"), "session_start");
    EXPECT_EQ(lines[1].at("event"), "level_start");
    EXPECT_EQ(lines[1].at("parameters"), (json{{"level", 3}}));
    EXPECT_EQ(lines[1].at("time"), "2024-01-01T00:00:00");
    EXPECT_EQ(lines[2].at("event"), "screen_view");
    EXPECT_EQ(lines[2].at("parameters"), (json{{"screen", "plain_a"}}));
}

TEST_F(AnalyticsTest, WithTheStoreInMemoryEventsAreDropped) {
    analytics().setAnalyticsCollectionEnabled(true);
    analytics().logEvent("nowhere");
    EXPECT_TRUE(analytics().eventsFile().empty());
    // The store was never opened on dir_, and checking the whole directory catches a file under
    // another name too.
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

}  // namespace
