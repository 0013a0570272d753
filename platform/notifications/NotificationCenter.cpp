/*
 * Keeps channels and scheduled notifications in maps and mirrors each change to SQLite tables when
 * the store has a file. The instance methods that read or change them begin with `follow`, which
 * reloads the maps when the store's path differs from the last one seen. Changes go to the map
 * first and the table second, so after a failed write the map still has the new value.
 * `readPending` uses none of this state and reads a file directly.
 */
#include "notifications/NotificationCenter.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "notifications/NotificationTables.h"
#include "store/KeyValueStore.h"

namespace notifications {

namespace {

// A fire time equal to `now` counts as pending. Walking the map by key gives the result in id
// order.
std::vector<ScheduledNotification> dueFrom(const std::map<int, ScheduledNotification>& all,
                                           engine::PlatformClock::LocalTime now) {
    std::vector<ScheduledNotification> pending;
    for (const auto& [id, s] : all)
        if (s.notification.fireTime >= now) pending.push_back(s);
    return pending;
}

}  // namespace

NotificationCenter::NotificationCenter(engine::Engine& engine) : engine_(engine) {}

NotificationCenter::~NotificationCenter() = default;

void NotificationCenter::deleteChannel(std::string_view id) {
    follow();
    const auto it = channels_.find(id);
    if (it == channels_.end()) return;
    channels_.erase(it);
    // Without tables the maps are the only copy: the store has no file, or its file failed to
    // load.
    if (!tables_) return;
    try {
        tables_->deleteChannel(id);
    } catch (const std::exception& e) {
        fail(e.what());
    }
}

void NotificationCenter::registerChannel(const Channel& channel) {
    follow();
    channels_[channel.id] = channel;
    if (!tables_) return;
    try {
        tables_->putChannel(channel);
    } catch (const std::exception& e) {
        fail(e.what());
    }
}

std::optional<Channel> NotificationCenter::channel(std::string_view id) const {
    follow();
    const auto it = channels_.find(id);
    if (it == channels_.end()) return std::nullopt;
    return it->second;
}

void NotificationCenter::schedule(const Notification& notification, std::string_view channel,
                                  int id) {
    follow();
    ScheduledNotification& s = scheduled_[id];
    s = ScheduledNotification{id, std::string(channel), notification};
    if (!tables_) return;
    try {
        tables_->putScheduled(s);
    } catch (const std::exception& e) {
        fail(e.what());
    }
}

std::vector<ScheduledNotification> NotificationCenter::pending(
    engine::PlatformClock::LocalTime now) const {
    follow();
    return dueFrom(scheduled_, now);
}

std::vector<ScheduledNotification> NotificationCenter::readPending(
    const std::filesystem::path& storeFile, engine::PlatformClock::LocalTime now) {
    // A read-only open does not create a file, so a missing one would throw below instead of
    // giving an empty list.
    if (!std::filesystem::exists(storeFile)) return {};
    const NotificationTables tables(storeFile, true);
    if (!tables.present()) return {};
    std::map<int, ScheduledNotification> all;
    for (ScheduledNotification& s : tables.scheduled()) all[s.id] = std::move(s);
    return dueFrom(all, now);
}

void NotificationCenter::follow() const {
    const std::filesystem::path file = engine_.service<store::KeyValueStore>().file();
    if (file == file_) return;
    // Recorded before loading, so a file that fails to load is tried and logged once, not on each
    // call.
    file_ = file;
    tables_.reset();
    // What was kept is dropped, not merged: an id 7 scheduled before the store had its file
    // remains only if that file holds a 7.
    channels_.clear();
    scheduled_.clear();
    if (file.empty()) return;
    try {
        tables_ = std::make_unique<NotificationTables>(file, false);
        for (Channel& c : tables_->channels()) channels_[c.id] = std::move(c);
        for (ScheduledNotification& s : tables_->scheduled()) scheduled_[s.id] = std::move(s);
    } catch (const std::exception& e) {
        tables_.reset();
        fail(e.what());
    }
}

void NotificationCenter::fail(const std::string& what) const {
    engine_.log().write("notifications: " + what);
}

}  // namespace notifications
