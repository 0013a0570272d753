/*
 * Schedules the app's reminders as soon as the component is created. The channel is renewed first,
 * then each reflected entry is passed on with the game name as its title, and its delay is turned
 * into a fire time on the engine's clock.
 */
#include "game/services/NotificationManager.h"

#include <chrono>
#include <cstddef>
#include <utility>

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "notifications/Channel.h"
#include "notifications/Notification.h"
#include "notifications/NotificationCenter.h"

namespace game {

void Notification::reflect(engine::FieldVisitor& v) {
    v.field("Message", Message);
    v.field("Delay", Delay);
}

void NotificationManager::reflect(engine::FieldVisitor& v) {
    v.field("_gameName", _gameName);
    v.field("_notifications", _notifications);
}

void NotificationManager::onCreate() {
    Notifcations();
}

void NotificationManager::Notifcations() {
    auto& center = engine().service<notifications::NotificationCenter>();
    center.deleteChannel(kChannelId);
    notifications::Channel channel;
    channel.id = kChannelId;
    channel.name = "Default Channel";
    channel.description = "Generic notifications";
    channel.importance = notifications::Importance::High;
    center.registerChannel(channel);
    // Ids follow list position, so three reminders take 1, 2 and 3, and reordering the list
    // changes which reminder holds which id. An empty list still renews the channel.
    for (std::size_t i = 0; i < _notifications.size(); ++i)
        SendNotification(kChannelId, static_cast<int>(i) + 1, _gameName, _notifications[i].Message,
                         _notifications[i].Delay);
}

void NotificationManager::SendNotification(std::string channel, int notificationID,
                                           std::string title, std::string text, int time) {
    notifications::Notification notification;
    notification.title = std::move(title);
    notification.text = std::move(text);
    // Whole hours from this call: 24 fires a day later, and 0 gives the current moment.
    notification.fireTime = engine().clock().now() + std::chrono::hours(time);
    engine().service<notifications::NotificationCenter>().schedule(notification, channel,
                                                                   notificationID);
}

}  // namespace game
