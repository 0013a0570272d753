#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/EngineService.h"
#include "engine/PlatformClock.h"
#include "notifications/Channel.h"
#include "notifications/Notification.h"

namespace engine {
class Engine;
}  // namespace engine

namespace notifications {

class NotificationTables;

/// The local notification service, reached as `engine.service<NotificationCenter>()`: the
/// app's channels and its scheduled notifications.
///
/// They are kept in the store's own file (tables beside the key-value store's), so they survive
/// the run, and each change is committed when the call returns. While the store works in memory
/// they are kept in memory too; once the store has its file they are what that file holds.
/// Failures to write are logged and otherwise ignored, as the game reads no result. Main thread
/// only.
class NotificationCenter final : public engine::EngineService {
public:
    explicit NotificationCenter(engine::Engine& engine);
    ~NotificationCenter() override;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    /// Nothing happens when there is no such channel.
    void deleteChannel(std::string_view id);
    /// Replaces a channel of the same id.
    void registerChannel(const Channel& channel);
    std::optional<Channel> channel(std::string_view id) const;

    /// Scheduling an id that is already scheduled replaces that notification: the old one never
    /// fires. A fire time already past is kept; it is due at once.
    void schedule(const Notification& notification, std::string_view channel, int id);
    /// The notifications whose fire time is not before `now`, by id.
    std::vector<ScheduledNotification> pending(engine::PlatformClock::LocalTime now) const;

    /// The same list read straight from a store file, without an engine; a missing file, or
    /// one that never held notifications, gives none. Throws std::runtime_error when the file
    /// cannot be read.
    static std::vector<ScheduledNotification> readPending(const std::filesystem::path& storeFile,
                                                          engine::PlatformClock::LocalTime now);

private:
    /// Follows the store to its file: on a new file, what it holds replaces what was kept.
    void follow() const;
    void fail(const std::string& what) const;

    engine::Engine& engine_;
    mutable std::filesystem::path file_;
    mutable std::unique_ptr<NotificationTables> tables_;
    mutable std::map<std::string, Channel, std::less<>> channels_;
    mutable std::map<int, ScheduledNotification> scheduled_;
};

}  // namespace notifications
