#include "vehicle/EngineSound.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "vehicle/VehicleController.h"

namespace vehicle {

namespace {

/// Heard in full up to this many metres from the listener, gone beyond the far one.
constexpr float kNear = 4.0f;
constexpr float kFar = 60.0f;
/// Share of the idle loop left at full revs, and of the revving loop at rest.
constexpr float kIdleAtFullRevs = 0.3f;
constexpr float kRevAtRest = 0.15f;
/// Share of the revving loop that needs the gas held.
constexpr float kRevFromGas = 0.4f;

}  // namespace

void EngineSound::reflect(engine::FieldVisitor& visitor) {
    visitor.field("idleClip", idleClip);
    visitor.field("revClip", revClip);
    visitor.field("volume", volume);
    visitor.field("fullRevSpeed", fullRevSpeed);
}

void EngineSound::onCreate() {
    car_ = object().getComponent<VehicleController>();
    idle_ = loop("Engine Idle", idleClip);
    rev_ = loop("Engine Rev", revClip);
}

audio::AudioSource* EngineSound::loop(const char* name, std::shared_ptr<audio::AudioClip> clip) {
    if (!clip) return nullptr;
    engine::SceneObject& holder = engine().createObject(name, &object());
    holder.setActive(false);
    auto& source = holder.addComponent<audio::AudioSource>();
    source.setClip(std::move(clip));
    source.setLoop(true);
    source.setSpatial(true);
    source.setMinDistance(kNear);
    source.setMaxDistance(kFar);
    source.setVolume(0.0f);
    holder.setActive(true);
    return &source;
}

void EngineSound::onUpdate() {
    const float speed = car_ ? std::abs(car_->forwardSpeed()) : 0.0f;
    const float revs = fullRevSpeed > 0.0f ? std::clamp(speed / fullRevSpeed, 0.0f, 1.0f) : 0.0f;
    const float gas = car_ ? car_->gasInput() : 0.0f;
    if (idle_) idle_->setVolume(volume * (1.0f - (1.0f - kIdleAtFullRevs) * revs));
    if (rev_)
        rev_->setVolume(volume * (kRevAtRest + (1.0f - kRevAtRest) * revs) *
                        (1.0f - kRevFromGas + kRevFromGas * gas));
}

}  // namespace vehicle
