#include "GameSetUp.h"

#include <nlohmann/json.hpp>

#include "analytics/Analytics.h"
#include "animation/AnimationModule.h"
#include "audio/Audio.h"
#include "audio/AudioModule.h"
#include "engine/Engine.h"
#include "engine/StateValues.h"
#include "game/GameModule.h"
#include "notifications/NotificationCenter.h"
#include "physics/PhysicsModule.h"
#include "physics/Rigidbody.h"
#include "render/RenderModule.h"
#include "ui/UiModule.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleModule.h"
#include "vehicle/VehicleSettings.h"
#include "vehicle/Vehicles.h"

namespace app {

namespace {

using json = nlohmann::json;

json vector3(const engine::Vec3& v) {
    return json::array({v.x, v.y, v.z});
}

/// A value of the registered player car, null without one.
template <class Read>
engine::StateValues::Reader ofPlayer(Read read) {
    return [read](engine::Engine& e) -> json {
        const vehicle::VehicleController* car = e.service<vehicle::Vehicles>().player();
        return car ? json(read(*car)) : json();
    };
}

json pendingNotifications(engine::Engine& e) {
    json list = json::array();
    for (const auto& n : e.service<notifications::NotificationCenter>().pending(e.clock().now()))
        list.push_back({{"id", n.id},
                        {"channel", n.channel},
                        {"title", n.notification.title},
                        {"text", n.notification.text},
                        {"due", engine::PlatformClock::format(n.notification.fireTime)}});
    return list;
}

void describePlatformValues(engine::StateValues& values) {
    values.add("notifications.pending", pendingNotifications);
    values.add("analytics.collectionEnabled", [](engine::Engine& e) {
        return json(e.service<analytics::Analytics>().collectionEnabled());
    });
    values.add("audio.listenerVolume",
               [](engine::Engine& e) { return json(e.service<audio::Audio>().listenerVolume()); });
    values.add("player.position", ofPlayer([](const vehicle::VehicleController& car) {
                   return vector3(car.transform().position());
               }));
    values.add("player.velocity", ofPlayer([](const vehicle::VehicleController& car) {
                   return car.body() ? vector3(car.body()->velocity()) : json();
               }));
    values.add("player.isInAir",
               ofPlayer([](const vehicle::VehicleController& car) { return car.isInAir; }));
    values.add("player.direction",
               ofPlayer([](const vehicle::VehicleController& car) { return car.direction(); }));
    values.add("vehicle.controllerType", [](engine::Engine& e) {
        const bool mobile = e.service<vehicle::Vehicles>().settings().controllerType ==
                            vehicle::ControllerType::Mobile;
        return json(mobile ? "Mobile" : "Keyboard");
    });
}

}  // namespace

void installEverything(engine::Engine& engine, engine::StateValues& values) {
    audio::installAudio(engine);
    ui::installUi(engine);
    render::installRender(engine);
    physics::installPhysics(engine);
    vehicle::installVehicle(engine);
    animation::installAnimation(engine);
    describePlatformValues(values);
    game::installGame(engine, values);
}

}  // namespace app
