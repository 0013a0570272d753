#pragma once

#include <string>
#include <vector>

namespace notifications {

/// How strongly a channel's notifications interrupt, on the notification service's scale.
enum class Importance { None = 0, Low = 2, Default = 3, High = 4 };

/// How much of a notification shows on a locked screen.
enum class LockScreenVisibility { Private, Public, Secret };

/// A channel the app posts its notifications on, with the options the player can see.
struct Channel {
    std::string id;
    std::string name;
    std::string description;
    Importance importance = Importance::Default;
    bool canBypassDnd = false;
    bool canShowBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
    /// Milliseconds off, on, off, ... ; empty: none.
    std::vector<long> vibrationPattern;
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Private;

    friend bool operator==(const Channel&, const Channel&) = default;
};

}  // namespace notifications
