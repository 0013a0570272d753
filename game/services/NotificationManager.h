#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {
class FieldVisitor;
}  // namespace engine

namespace game {

/// A reminder to schedule at each start of the game.
struct Notification {
    std::string Message;
    /// Hours from the start of the game.
    int Delay = 0;

    void reflect(engine::FieldVisitor& v);
};

/// Renews the app's notification channel and schedules the reminders, once per start.
class NotificationManager : public engine::Component {
public:
    static constexpr const char* kChannelId = "channel_id";

    /// The title of every notification.
    std::string _gameName = "Test";
    std::vector<Notification> _notifications;

    void reflect(engine::FieldVisitor& v) override;
    void onCreate() override;

    /// Deletes and registers the channel again, then schedules every reminder under the ids
    /// 1 to N, in order.
    void Notifcations();
    /// Schedules one notification `time` hours from now under `notificationID`.
    void SendNotification(std::string channel, int notificationID, std::string title,
                          std::string text, int time);
};

}  // namespace game
