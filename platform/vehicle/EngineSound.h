#pragma once

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace audio {
class AudioClip;
class AudioSource;
}  // namespace audio

namespace vehicle {

class VehicleController;

/// A car's sounds of driving, heard from the car; sits beside the VehicleController.
///
/// The engine runs through `gears` gears up to `fullRevSpeed`: its revs climb with the speed in
/// each gear and drop at every change up, with a short dip in loudness. The revs cross-fade
/// the `layers` (recorded idle to limiter); gas makes it louder, and lifting off at high revs
/// brings the exhaust's burble. Reversing adds the gearbox whine; slipping wheels squeal; wind
/// rises with the speed; the body sliding on its side or roof scrapes; touching down after a
/// fall thuds, louder the faster the car came down. Every change is eased over real time.
class EngineSound : public engine::Component {
public:
    using Clip = std::shared_ptr<audio::AudioClip>;

    /// Engine loops across the rev range, idle first and the limiter last.
    std::vector<Clip> layers;
    Clip burbleClip;
    Clip reverseClip;
    Clip squealClip;
    Clip windClip;
    Clip scrapeClip;
    /// One-shot on touching down.
    Clip landClip;
    /// The loudest the engine gets, 0..1; the other sounds are set against it.
    float volume = 0.5f;
    /// Metres per second at which the top gear reaches the limiter.
    float fullRevSpeed = 30.0f;
    int gears = 5;

    /// Where the revs are heading at a speed in m/s: 0 idle .. 1 the limiter, and the gear
    /// (0 first) that speed is driven in.
    struct Revs {
        float revs = 0.0f;
        int gear = 0;
    };
    static Revs revsAt(float speed, float gas, float fullRevSpeed, int gears);
    /// How loud layer `layer` of `count` is heard at `revs`: each layer peaks at its own point
    /// of the range and fades into its neighbours at equal power.
    static float layerGain(float revs, std::size_t layer, std::size_t count);

    /// As heard now.
    float revs() const { return revs_; }
    int gear() const { return gear_; }

    void reflect(engine::FieldVisitor& visitor) override;
    void onCreate() override;
    void onUpdate() override;

private:
    audio::AudioSource* source(const char* name, Clip clip, bool loop);
    void updateEngine(float speed, float gas, float dt);
    void updateSurroundings(float speed, float dt);
    void listenForLanding();
    /// No wheel touches the ground: in the air, or on the side or roof.
    bool wheelsFree() const;
    static void setVolume(const engine::Ref<audio::AudioSource>& source, float volume);

    engine::Ref<VehicleController> car_;
    std::vector<engine::Ref<audio::AudioSource>> layers_;
    engine::Ref<audio::AudioSource> burble_;
    engine::Ref<audio::AudioSource> reverse_;
    engine::Ref<audio::AudioSource> squeal_;
    engine::Ref<audio::AudioSource> wind_;
    engine::Ref<audio::AudioSource> scrape_;
    engine::Ref<audio::AudioSource> thuds_;

    float revs_ = 0.0f;
    int gear_ = 0;
    /// Seconds left of the dip after a change up.
    float dip_ = 0.0f;
    /// 1 just after lifting off at high revs, fading to 0.
    float burbleLevel_ = 0.0f;
    float lastGas_ = 0.0f;
    bool airborne_ = false;
    /// The fastest the car fell, m/s, while airborne.
    float fallSpeed_ = 0.0f;
};

}  // namespace vehicle
