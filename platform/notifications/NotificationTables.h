#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "notifications/Channel.h"
#include "notifications/Notification.h"

struct sqlite3;

namespace notifications {

/// The notification tables in the store's SQLite file, over a connection of their own (the
/// file's WAL journal lets it sit beside the store's). Fire times are kept as milliseconds of
/// local time since 1970-01-01T00:00:00, so they read back exactly. Every call throws
/// std::runtime_error with SQLite's reason when it fails; a write is committed when it returns.
class NotificationTables {
public:
    /// Opens the file and, unless `readOnly`, creates the tables it lacks.
    NotificationTables(const std::filesystem::path& file, bool readOnly);
    ~NotificationTables();
    NotificationTables(const NotificationTables&) = delete;
    NotificationTables& operator=(const NotificationTables&) = delete;

    /// False on a read-only file that never held notifications.
    bool present() const;
    std::vector<Channel> channels() const;
    std::vector<ScheduledNotification> scheduled() const;

    void putChannel(const Channel& channel);
    void deleteChannel(std::string_view id);
    void putScheduled(const ScheduledNotification& scheduled);

private:
    sqlite3* db_ = nullptr;
};

}  // namespace notifications
