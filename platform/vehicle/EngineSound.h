#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace audio {
class AudioClip;
class AudioSource;
}  // namespace audio

namespace vehicle {

class VehicleController;

/// A car's engine, heard from the car: an idling loop that gives way to a revving loop as the
/// car picks up speed, louder under gas. Sits beside the VehicleController.
class EngineSound : public engine::Component {
public:
    std::shared_ptr<audio::AudioClip> idleClip;
    std::shared_ptr<audio::AudioClip> revClip;
    /// The loudest the engine gets, 0..1.
    float volume = 0.5f;
    /// Metres per second at which only the revving loop is heard.
    float fullRevSpeed = 30.0f;

    void reflect(engine::FieldVisitor& visitor) override;
    void onCreate() override;
    void onUpdate() override;

private:
    audio::AudioSource* loop(const char* name, std::shared_ptr<audio::AudioClip> clip);

    engine::Ref<VehicleController> car_;
    engine::Ref<audio::AudioSource> idle_;
    engine::Ref<audio::AudioSource> rev_;
};

}  // namespace vehicle
