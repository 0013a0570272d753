// Channels and scheduled notifications: replacing by id, what is still to come, and keeping
// them in the store's own file beside the player's values.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/PlatformClock.h"
#include "notifications/NotificationCenter.h"
#include "store/KeyValueStore.h"
#include "support/EngineFixture.h"
#include "support/TemporaryDirectory.h"

namespace {

using engine::PlatformClock;
using notifications::Channel;
using notifications::Notification;
using notifications::NotificationCenter;
using notifications::ScheduledNotification;
using testing::ElementsAre;
using testing::Field;

// Checks how notifications and channels are scheduled, replaced, listed and stored. Every query
// passes its own idea of now, kStart or some hours after it, so results don't depend on the wall
// clock. Until a test opens the key-value store on dir_, the center works from memory; after that
// it shares the store's file, which a second engine or the static readPending can read back.
const PlatformClock::LocalTime kStart = *PlatformClock::parse("2024-01-01T00:00:00");

// Negative hours give a time before kStart. The last field, the repeat interval, is left empty.
Notification at(int hours, std::string text) {
    return Notification{"Game", std::move(text), kStart + std::chrono::hours(hours), {}};
}

Channel channelOf(std::string id, std::string name, std::string description) {
    Channel c;
    c.id = std::move(id);
    c.name = std::move(name);
    c.description = std::move(description);
    return c;
}

// Compares the id alone; inside ElementsAre it still pins the number and order of the entries.
auto idIs(int id) {
    return Field(&ScheduledNotification::id, id);
}

// Bases are destroyed in reverse order, so the engine and its services go before the directory
// base does.
class Notifications : public testing_support::TemporaryDirectory,
                      public testing_support::EngineFixture {
protected:
    NotificationCenter& center() { return engine_.service<NotificationCenter>(); }
    store::KeyValueStore& values() { return engine_.service<store::KeyValueStore>(); }
};

TEST_F(Notifications, AnIdScheduledAgainIsReplacedAndOnlyWhatIsStillToComeIsPending) {
    center().schedule(at(24, "a"), "channel_id", 1);
    center().schedule(at(72, "b"), "channel_id", 2);
    // The id alone decides what is replaced: id 1 moves from 24 to 48 hours and to another
    // channel, rather than being kept once per channel.
    center().schedule(at(48, "a again"), "other", 1);
    center().schedule(at(-1, "past"), "channel_id", 3);
    const auto pending = center().pending(kStart);
    ASSERT_THAT(pending, ElementsAre(idIs(1), idIs(2)));
    EXPECT_EQ(pending[0].channel, "other");
    EXPECT_EQ(pending[0].notification, at(48, "a again"));
    // The bound is inclusive: at exactly 48 hours id 1 is still pending, an hour later it is gone.
    EXPECT_THAT(center().pending(kStart + std::chrono::hours(48)), ElementsAre(idIs(1), idIs(2)));
    EXPECT_THAT(center().pending(kStart + std::chrono::hours(49)), ElementsAre(idIs(2)));
}

TEST_F(Notifications, ChannelsAreReplacedByIdAndDeletingAMissingOneIsHarmless) {
    center().deleteChannel("channel_id");
    Channel channel = channelOf("channel_id", "Default Channel", "Generic notifications");
    channel.importance = notifications::Importance::High;
    center().registerChannel(channel);
    channel.description = "changed";
    center().registerChannel(channel);
    EXPECT_EQ(center().channel("channel_id"), channel);
    center().deleteChannel("channel_id");
    EXPECT_EQ(center().channel("channel_id"), std::nullopt);
}

TEST_F(Notifications, TheyLiveInTheStoresFileBesideItsValuesAndOutlastTheRun) {
    values().open(dir_);
    values().setInt("qemlevels", 7);
    Channel channel = channelOf("channel_id", "Default Channel", "Generic notifications");
    channel.vibrationPattern = {100, 200};
    center().registerChannel(channel);
    Notification repeating = at(24, "明天见");
    repeating.repeatInterval = std::chrono::minutes(90);
    center().schedule(repeating, "channel_id", 1);
    center().schedule(at(72, "b"), "channel_id", 2);

    // The first engine is still running here, so whatever the second one finds must already have
    // reached the file.
    engine::Engine next(settings());
    auto& nextValues = next.service<store::KeyValueStore>();
    nextValues.open(dir_);
    EXPECT_EQ(nextValues.getInt("qemlevels"), 7);  // the extra tables are no damage
    auto& nextCenter = next.service<NotificationCenter>();
    EXPECT_EQ(nextCenter.channel("channel_id"), channel);
    const auto pending = nextCenter.pending(kStart);
    ASSERT_THAT(pending, ElementsAre(idIs(1), idIs(2)));
    EXPECT_EQ(pending[0].notification, repeating);

    const auto file = dir_ / store::KeyValueStore::kFileName;
    EXPECT_EQ(NotificationCenter::readPending(file, kStart), pending);
    // Id 1 was due at 24 hours and is dropped at 25, although its 90-minute repeat would next fall
    // at 25.5: a repeat doesn't keep an entry pending.
    EXPECT_THAT(NotificationCenter::readPending(file, kStart + std::chrono::hours(25)),
                ElementsAre(idIs(2)));
}

TEST_F(Notifications, WithoutAStoreFileTheyStayInMemoryAndAFileReplacesThem) {
    center().schedule(at(24, "memory"), "channel_id", 5);
    EXPECT_THAT(center().pending(kStart), ElementsAre(idIs(5)));
    values().open(dir_);
    // Opening the store replaces what was in memory instead of merging it: id 5 is still a day
    // ahead, yet it is gone.
    EXPECT_TRUE(center().pending(kStart).empty());
}

TEST_F(Notifications, ReadingAStoreThatNeverHeldAnyGivesNoneAndAnUnreadableOneThrows) {
    EXPECT_TRUE(NotificationCenter::readPending(dir_ / "missing.sqlite", kStart).empty());
    values().open(dir_);
    // Writing a value gives the store something to hold, so the next read meets a store with
    // content but no notifications.
    values().setInt("qemlevels", 1);
    EXPECT_TRUE(
        NotificationCenter::readPending(dir_ / store::KeyValueStore::kFileName, kStart).empty());
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // readPending opens the file.
    std::ofstream(dir_ / "garbage.sqlite") << "this is not a database, not even close to one";
    EXPECT_THROW(NotificationCenter::readPending(dir_ / "garbage.sqlite", kStart),
                 std::runtime_error);
}

}  // namespace
