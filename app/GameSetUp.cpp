/*
 * Fills the engine's StateValues with named readers and installs the modules those readers draw
 * on. A reader is a function from the engine to JSON, and it looks its car, camera, wheel or
 * service up anew at each call, so it holds no pointer into a scene that may since have been
 * replaced. The ofPlayer and ofDrawingCamera templates wrap a small getter with that lookup and
 * its null case. Missing things are reported as JSON null instead of failing, so a value can be
 * read at any moment of a run.
 */
#include "GameSetUp.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "ComponentWalk.h"
#include "analytics/Analytics.h"
#include "animation/AnimationModule.h"
#include "audio/Audio.h"
#include "audio/AudioModule.h"
#include "engine/Engine.h"
#include "engine/StateValues.h"
#include "game/GameModule.h"
#include "game/services/RatePopHandler.h"
#include "game/vehicle/CarLights.h"
#include "notifications/NotificationCenter.h"
#include "physics/PhysicsModule.h"
#include "physics/Rigidbody.h"
#include "render/Camera.h"
#include "render/Cameras.h"
#include "render/RenderModule.h"
#include "render/SpriteRenderer.h"
#include "ui/UiModule.h"
#include "vehicle/SteeringWheel.h"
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
        // The getters return text, numbers, truth values or ready-made JSON; wrapping the result
        // in json gives both branches one type, and a null that the getter itself returns stays
        // null.
        return car ? json(read(*car)) : json();
    };
}

/// A value of the camera that draws, null when none does.
template <class Read>
engine::StateValues::Reader ofDrawingCamera(Read read) {
    return [read](engine::Engine& e) -> json {
        const render::Camera* camera = e.service<render::Cameras>().drawing();
        return camera ? json(read(*camera)) : json();
    };
}

// Red, green and blue only: a change of alpha alone does not show in the value. A missing sprite
// gives null.
json colour(const render::SpriteRenderer* sprite) {
    if (!sprite) return json();
    const engine::Color c = sprite->color();
    return json::array({c.r, c.g, c.b});
}

/// The colour of each light sprite of the player car's lights, brake lights first, as the
/// component lists them; null without a player car or lights on it.
json carLightColours(engine::Engine& e) {
    const vehicle::VehicleController* car = e.service<vehicle::Vehicles>().player();
    if (!car) return json();
    const game::CarLights* lights = nullptr;
    forEachComponent(car->object(), [&lights](engine::Component& c) {
        // The walk goes on after a match, so the test on `lights` keeps the first CarLights met
        // instead of the last.
        if (!lights) lights = dynamic_cast<const game::CarLights*>(&c);
    });
    if (!lights) return json();
    json colours = json::array();
    // An empty sprite slot still adds a null entry, so positions stay aligned with the component's
    // lists. With two brake sprites and one reverse sprite, entries 0 and 1 are brake lights and
    // entry 2 is the reverse light.
    for (const game::CarLights::Sprites* sprites : {&lights->brakeImgs, &lights->reverseImgs})
        for (const auto& sprite : *sprites) colours.push_back(colour(sprite.get()));
    return colours;
}

/// How many of the rate prompt's stars show lit; null without a prompt.
json litStars(engine::Engine&) {
    const game::RatePopHandler* prompt = game::RatePopHandler::instance.get();
    if (!prompt) return json();
    // An unset star counts as unlit. The test is activeInHierarchy, so five stars of which three
    // are active, one is inactive and one is unset give 3.
    return std::count_if(prompt->FillStars.begin(), prompt->FillStars.end(),
                         [](const auto& star) { return star && star->activeInHierarchy(); });
}

void describeViewValues(engine::StateValues& values) {
    values.add("camera.drawing", ofDrawingCamera([](const render::Camera& camera) {
                   return camera.object().path();
               }));
    values.add("camera.fieldOfView",
               ofDrawingCamera([](const render::Camera& camera) { return camera.fieldOfView(); }));
    values.add("camera.position", ofDrawingCamera([](const render::Camera& camera) {
                   return vector3(camera.transform().position());
               }));
    values.add("camera.euler", ofDrawingCamera([](const render::Camera& camera) {
                   return vector3(camera.transform().localEulerAngles());
               }));
    // A car without a rigidbody gives null, just as a missing car does, so a reader of the
    // transcript cannot tell the two apart by this value alone.
    values.add("player.angularVelocity", ofPlayer([](const vehicle::VehicleController& car) {
                   return car.body() ? vector3(car.body()->angularVelocity()) : json();
               }));
    values.add("player.euler", ofPlayer([](const vehicle::VehicleController& car) {
                   return vector3(car.transform().localEulerAngles());
               }));
    values.add("CarLights.colours", carLightColours);
    values.add("RatePopHandler.litStars", litStars);
    // The angle the wheel turns its picture to, in degrees clockwise.
    values.add("SteeringWheel.angle", [](engine::Engine& e) -> json {
        const vehicle::SteeringWheel* wheel = e.findComponent<vehicle::SteeringWheel>();
        return wheel ? json(wheel->angle()) : json();
    });
}

// Starts as an empty array, so having nothing pending reads as [] and not as null. The current
// time comes from the engine's clock, which a headless run fixes from its script, so the list does
// not hang on the machine's time.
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
        // Every controller type other than Mobile is reported as "Keyboard", so a new type would
        // need its own case here.
        const bool mobile = e.service<vehicle::Vehicles>().settings().controllerType ==
                            vehicle::ControllerType::Mobile;
        return json(mobile ? "Mobile" : "Keyboard");
    });
}

}  // namespace

// The two describe calls only store readers; no service or component is looked up until a value is
// read. The game is installed last and receives `values` as well, so that it can add its own.
void installEverything(engine::Engine& engine, engine::StateValues& values) {
    audio::installAudio(engine);
    ui::installUi(engine);
    render::installRender(engine);
    physics::installPhysics(engine);
    vehicle::installVehicle(engine);
    animation::installAnimation(engine);
    describePlatformValues(values);
    describeViewValues(values);
    game::installGame(engine, values);
}

}  // namespace app
