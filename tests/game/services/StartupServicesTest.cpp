// The start-up services: the renewed channel and the reminders, analytics switched on whatever
// the check says, and objects kept across scene loads.
#include <chrono>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analytics/Analytics.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "game/services/AnalyticsInit.h"
#include "game/services/KeepAcrossScenes.h"
#include "game/services/NotificationManager.h"
#include "notifications/NotificationCenter.h"
#include "support/EngineFixture.h"

namespace {

using engine::PlatformClock;
using game::NotificationManager;
using notifications::NotificationCenter;
using testing::ElementsAre;

// Runs the start-up components on a bare engine whose clock, by the expected times, begins at
// 2024-01-01T00:00:00. A manager gets its reminders while its object is inactive, and activating
// the object then triggers the renewal and the scheduling. The results are read back from the
// notification center as one line per reminder, so a test can compare id, channel, texts and fire
// time together.
class StartupServices : public testing_support::EngineFixture {
protected:
    NotificationCenter& center() { return engine_.service<NotificationCenter>(); }

    /// A manager set up as the scene would, created when its object is shown.
    NotificationManager& manager(std::vector<game::Notification> reminders) {
        engine::SceneObject& o = object("Services");
        // While the object is inactive, adding the component does not yet start it. Were it
        // active, the manager would schedule before its list is filled.
        o.setActive(false);
        auto& m = o.addComponent<NotificationManager>();
        m._notifications = std::move(reminders);
        o.setActive(true);
        return m;
    }

    std::vector<std::string> pending() {
        std::vector<std::string> lines;
        // The query uses the start time and not the present one, so a reminder due at the very
        // start is still listed.
        for (const auto& n : center().pending(start_))
            lines.push_back(std::to_string(n.id) + " " + n.channel + " " + n.notification.title +
                            " " + n.notification.text + " " +
                            PlatformClock::format(n.notification.fireTime));
        return lines;
    }

    // Initialized after the base fixture is built, so the engine's clock exists. The value stays
    // at the start when frames move the clock on.
    PlatformClock::LocalTime start_ = engine_.clock().now();
};

TEST_F(StartupServices, CreationRenewsTheChannelAndSchedulesEachReminderByPosition) {
    // A channel of the same id with another name and vibration on is already there, so the checks
    // below show that it is replaced as a whole and not merged.
    notifications::Channel stale;
    stale.id = NotificationManager::kChannelId;
    stale.name = "old";
    stale.enableVibration = true;
    center().registerChannel(stale);
    // Ids are the position plus one, and the number is hours from now: 24 gives the next day, 72
    // gives January 4th, and 0 fires at the start time itself.
    manager({{"A", 24}, {"B", 72}, {"now", 0}});
    const auto channel = center().channel("channel_id");
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->name, "Default Channel");
    EXPECT_EQ(channel->description, "Generic notifications");
    EXPECT_EQ(channel->importance, notifications::Importance::High);
    EXPECT_FALSE(channel->enableVibration || channel->enableLights || channel->canShowBadge ||
                 channel->canBypassDnd);
    EXPECT_EQ(channel->lockScreenVisibility, notifications::LockScreenVisibility::Private);
    EXPECT_THAT(pending(), ElementsAre("1 channel_id Test A 2024-01-02T00:00:00",
                                       "2 channel_id Test B 2024-01-04T00:00:00",
                                       "3 channel_id Test now 2024-01-01T00:00:00"));
}

TEST_F(StartupServices, AnEmptyListStillRenewsTheChannelAndAnotherStartCountsFromItsOwnTime) {
    NotificationManager& m = manager({});
    EXPECT_TRUE(center().channel("channel_id"));
    EXPECT_TRUE(pending().empty());
    m._gameName = "特技赛车";
    m._notifications = {{"again", 24}};
    // One frame of 3600 s moves the clock to 01:00, so 24 hours later is 01:00 on the next day.
    // The id starts at 1 again.
    frames(1, 3600.0);  // an hour later
    m.Notifcations();
    EXPECT_THAT(pending(), ElementsAre("1 channel_id 特技赛车 again 2024-01-02T01:00:00"));
}

TEST_F(StartupServices, AnalyticsCollectionIsSwitchedOnEvenWhenTheCheckFails) {
    auto& analytics = engine_.service<analytics::Analytics>();
    // The failing outcome is set before the component exists, so its check cannot see another
    // result.
    analytics.setDependencyOutcome(analytics::DependencyStatus::UnavailableOther);
    object("Analytics").addComponent<game::AnalyticsInit>();
    // Adding the component switches nothing on yet; that happens once a frame has run and the
    // dispatcher has finished its work. Without the wait the last check would depend on timing.
    EXPECT_FALSE(analytics.collectionEnabled());
    frames(1);
    engine_.dispatcher().waitForIdle();
    EXPECT_TRUE(analytics.collectionEnabled());
}

TEST_F(StartupServices, AKeptObjectOutlivesEveryLaterSceneLoad) {
    engine_.startScene("plain_a");
    // A Ref turns false once its object is destroyed, which lets the end of the test ask about
    // objects that may be gone. A plain pointer would dangle.
    engine::Ref<engine::SceneObject> kept = &object("Kept");
    kept->addComponent<game::KeepAcrossScenes>();
    engine::Ref<engine::SceneObject> dropped = &object("Dropped");
    // Two loads are made, the second back to the starting scene, so surviving a single change is
    // not enough.
    for (const char* next : {"plain_b", "plain_a"}) {
        engine_.loadScene(next);
        frames(1);
    }
    ASSERT_TRUE(kept);
    // The object survives because it now belongs to the persistent scene, which loading does not
    // replace.
    EXPECT_EQ(kept->scene(), &engine_.persistentScene());
    EXPECT_FALSE(dropped);
}

}  // namespace
