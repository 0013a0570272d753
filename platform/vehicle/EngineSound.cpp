#include "vehicle/EngineSound.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "physics/Rigidbody.h"
#include "vehicle/VehicleController.h"

namespace vehicle {

namespace {

/// Heard in full up to this many metres from the listener, gone beyond the far one.
constexpr float kNear = 4.0f;
constexpr float kFar = 60.0f;
/// Revs just after a change up, and at which the first gear starts.
constexpr float kRevsAfterShift = 0.45f;
constexpr float kFirstGearRevs = 0.12f;
/// Revs the engine reaches with the gas held and the wheels held back (at rest) or free (in
/// the air).
constexpr float kFreeRevs = 0.4f;
constexpr float kAirRevs = 0.9f;
/// Revs per second the engine climbs and falls by.
constexpr float kRevRise = 2.5f;
constexpr float kRevFall = 1.8f;
/// A change up: how long the dip lasts and how much quieter it is at its deepest.
constexpr float kDipSeconds = 0.18f;
constexpr float kDipDepth = 0.5f;
/// Share of the engine's loudness left off the gas.
constexpr float kOffGas = 0.55f;
/// Lifting off: from revs above this the burble starts, and it fades over this many seconds.
constexpr float kBurbleRevs = 0.4f;
constexpr float kBurbleSeconds = 1.2f;
/// Shares of `volume` for the sounds around the engine.
constexpr float kBurbleShare = 0.7f;
constexpr float kReverseShare = 0.5f;
constexpr float kSquealShare = 0.8f;
constexpr float kWindShare = 0.7f;
constexpr float kScrapeShare = 0.9f;
/// Slip under which the tyres hold quietly, and over which they squeal in full.
constexpr float kQuietSlip = 0.25f;
constexpr float kLoudSlip = 0.75f;
/// Metres per second where the wind starts to be heard, as a share of fullRevSpeed where it is
/// heard in full.
constexpr float kWindFrom = 6.0f;
constexpr float kWindFull = 1.2f;
/// The body is sliding when its up axis leans this far from the world's (cosine) and it moves
/// along the ground faster than kSlideSpeed without falling.
constexpr float kOnItsSide = 0.5f;
constexpr float kSlideSpeed = 1.0f;
constexpr float kFallingSpeed = 2.0f;
constexpr float kScrapeFullSpeed = 10.0f;
/// Falling speeds, m/s, at which a touch-down is first heard and is heard in full.
constexpr float kSoftLanding = 3.0f;
constexpr float kHardLanding = 10.0f;
constexpr float kSoftestThud = 0.2f;
/// How quickly the surroundings' volumes follow, per second.
constexpr float kEase = 8.0f;

float unit(float x) {
    return std::clamp(x, 0.0f, 1.0f);
}

float approach(float from, float to, float step) {
    return from < to ? std::min(to, from + step) : std::max(to, from - step);
}

}  // namespace

void EngineSound::reflect(engine::FieldVisitor& visitor) {
    visitor.field("layers", layers);
    visitor.field("burbleClip", burbleClip);
    visitor.field("reverseClip", reverseClip);
    visitor.field("squealClip", squealClip);
    visitor.field("windClip", windClip);
    visitor.field("scrapeClip", scrapeClip);
    visitor.field("landClip", landClip);
    visitor.field("volume", volume);
    visitor.field("fullRevSpeed", fullRevSpeed);
    visitor.field("gears", gears);
}

EngineSound::Revs EngineSound::revsAt(float speed, float gas, float fullRevSpeed, int gears) {
    if (fullRevSpeed <= 0.0f || gears <= 0) return {};
    const float band = fullRevSpeed / static_cast<float>(gears);
    const float s = std::max(std::abs(speed), 0.0f);
    const int gear = std::min(static_cast<int>(s / band), gears - 1);
    const float inGear = unit((s - static_cast<float>(gear) * band) / band);
    const float from = gear == 0 ? kFirstGearRevs * unit(s / band * 4.0f) : kRevsAfterShift;
    const float revs = from + (1.0f - from) * inGear;
    return {std::max(revs, unit(gas) * kFreeRevs), gear};
}

float EngineSound::layerGain(float revs, std::size_t layer, std::size_t count) {
    if (count <= 1) return 1.0f;
    const float at = unit(revs) * static_cast<float>(count - 1);
    const float nearness = unit(1.0f - std::abs(at - static_cast<float>(layer)));
    return std::sin(nearness * std::numbers::pi_v<float> / 2.0f);
}

void EngineSound::onCreate() {
    car_ = object().getComponent<VehicleController>();
    for (const Clip& clip : layers) layers_.emplace_back(source("Engine", clip, true));
    burble_ = source("Engine Burble", burbleClip, true);
    reverse_ = source("Engine Reverse", reverseClip, true);
    squeal_ = source("Tyre Squeal", squealClip, true);
    wind_ = source("Wind", windClip, true);
    scrape_ = source("Scrape", scrapeClip, true);
    thuds_ = source("Landing", landClip, false);
}

audio::AudioSource* EngineSound::source(const char* name, Clip clip, bool loop) {
    if (!clip) return nullptr;
    engine::SceneObject& holder = engine().createObject(name, &object());
    holder.setActive(false);
    auto& source = holder.addComponent<audio::AudioSource>();
    source.setClip(std::move(clip));
    source.setLoop(loop);
    source.setPlayOnStart(loop);
    source.setSpatial(true);
    source.setMinDistance(kNear);
    source.setMaxDistance(kFar);
    source.setVolume(0.0f);
    holder.setActive(true);
    return &source;
}

bool EngineSound::wheelsFree() const {
    if (!car_ || car_->wheelCount() == 0) return false;
    for (std::size_t i = 0; i < car_->wheelCount(); ++i)
        if (car_->wheelOnGround(i)) return false;
    return true;
}

void EngineSound::setVolume(const engine::Ref<audio::AudioSource>& source, float volume) {
    if (source) source->setVolume(volume);
}

void EngineSound::onUpdate() {
    const float dt = static_cast<float>(engine().realFrameTime());
    const float speed = car_ ? std::abs(car_->forwardSpeed()) : 0.0f;
    const float gas = car_ ? car_->gasInput() : 0.0f;
    updateEngine(speed, gas, dt);
    updateSurroundings(speed, dt);
    listenForLanding();
}

void EngineSound::updateEngine(float speed, float gas, float dt) {
    Revs target = revsAt(speed, gas, fullRevSpeed, gears);
    if (wheelsFree()) target.revs = std::max(target.revs, unit(gas) * kAirRevs);
    if (target.gear > gear_) dip_ = kDipSeconds;
    gear_ = target.gear;
    dip_ = std::max(0.0f, dip_ - dt);
    // A change up drops the revs at once, as the clutch does.
    const bool shifting = dip_ > 0.0f && target.revs < revs_;
    revs_ = shifting ? target.revs
                     : approach(revs_, target.revs, (target.revs > revs_ ? kRevRise : kRevFall) * dt);
    if (lastGas_ > 0.5f && gas < 0.1f && revs_ > kBurbleRevs) burbleLevel_ = 1.0f;
    if (gas > 0.5f) burbleLevel_ = 0.0f;
    burbleLevel_ = std::max(0.0f, burbleLevel_ - dt / kBurbleSeconds);
    lastGas_ = gas;

    const float dip = 1.0f - kDipDepth * (dip_ / kDipSeconds);
    const float loudness = volume * (kOffGas + (1.0f - kOffGas) * unit(gas)) * dip;
    for (std::size_t i = 0; i < layers_.size(); ++i)
        setVolume(layers_[i], loudness * layerGain(revs_, i, layers_.size()));
    setVolume(burble_, volume * kBurbleShare * burbleLevel_ * revs_);
}

void EngineSound::updateSurroundings(float speed, float dt) {
    const physics::Rigidbody* body = car_ ? car_->body() : nullptr;
    const engine::Vec3 velocity = body ? body->velocity() : engine::Vec3{};
    const float ease = unit(kEase * dt);
    const auto follow = [ease](const engine::Ref<audio::AudioSource>& s, float wanted) {
        if (s) s->setVolume(s->volume() + (wanted - s->volume()) * ease);
    };

    const bool reversing = car_ && car_->direction() < 0 && car_->forwardSpeed() < 0.0f;
    follow(reverse_, reversing ? volume * kReverseShare * unit(speed / (fullRevSpeed / 3.0f))
                               : 0.0f);
    const float slip = car_ ? car_->wheelSlip() : 0.0f;
    follow(squeal_, volume * kSquealShare * unit((slip - kQuietSlip) / (kLoudSlip - kQuietSlip)) *
                        unit(speed / 5.0f));
    const float airSpeed = glm::length(velocity);
    const float windFull = std::max(fullRevSpeed * kWindFull - kWindFrom, 1.0f);
    follow(wind_, volume * kWindShare * std::pow(unit((airSpeed - kWindFrom) / windFull), 1.5f));

    const engine::Vec3 along{velocity.x, 0.0f, velocity.z};
    const bool sliding = transform().up().y < kOnItsSide && std::abs(velocity.y) < kFallingSpeed &&
                         glm::length(along) > kSlideSpeed;
    follow(scrape_, sliding ? volume * kScrapeShare * unit(glm::length(along) / kScrapeFullSpeed)
                            : 0.0f);
}

void EngineSound::listenForLanding() {
    if (!car_ || car_->settling()) {
        airborne_ = false;
        return;
    }
    const physics::Rigidbody* body = car_->body();
    if (wheelsFree()) {
        if (!airborne_) fallSpeed_ = 0.0f;
        airborne_ = true;
        if (body) fallSpeed_ = std::max(fallSpeed_, -body->velocity().y);
        return;
    }
    if (!airborne_) return;
    airborne_ = false;
    if (!thuds_ || !landClip || fallSpeed_ < kSoftLanding) return;
    const float hardness = unit((fallSpeed_ - kSoftLanding) / (kHardLanding - kSoftLanding));
    thuds_->setVolume(volume);
    thuds_->playOneShot(landClip, kSoftestThud + (1.0f - kSoftestThud) * hardness);
}

}  // namespace vehicle
