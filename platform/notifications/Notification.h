#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "engine/PlatformClock.h"

namespace notifications {

/// What a scheduled notification shows, and when.
struct Notification {
    std::string title;
    std::string text;
    engine::PlatformClock::LocalTime fireTime;
    /// None: it fires once.
    std::optional<std::chrono::minutes> repeatInterval;

    friend bool operator==(const Notification&, const Notification&) = default;
};

struct ScheduledNotification {
    int id = 0;
    std::string channel;
    Notification notification;

    friend bool operator==(const ScheduledNotification&, const ScheduledNotification&) = default;
};

}  // namespace notifications
