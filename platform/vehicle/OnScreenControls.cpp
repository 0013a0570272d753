/*
 * Shows the driving controls that suit the current settings and turns their state into one
 * DriveInput. A read through values() and the frame step both lead to updateOnce(), which does its
 * work at most once per engine frame: it applies the headless drive, advances the wheel, then
 * samples, so a driven value shows up in the same frame's result.
 */
#include "vehicle/OnScreenControls.h"

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "vehicle/Pedal.h"
#include "vehicle/SteerButton.h"
#include "vehicle/SteeringWheel.h"
#include "vehicle/Vehicles.h"

namespace vehicle {

namespace {

void show(engine::Component* control, bool shown) {
    // Calls setActive only on a real change, since this runs for every control each frame.
    if (control && control->object().activeSelf() != shown) control->object().setActive(shown);
}

}  // namespace

DriveInput OnScreenControls::values() {
    if (mobile()) updateOnce();
    return values_;
}

void OnScreenControls::onCreate() {
    Vehicles& v = vehicles();
    v.setControls(this);
    listener_ = v.addListener([this] { refreshShown(); });
}

void OnScreenControls::onFirstFrame() {
    refreshShown();
}

void OnScreenControls::onUpdate() {
    refreshShown();
    if (mobile()) updateOnce();
}

void OnScreenControls::onDestroy() {
    Vehicles& v = vehicles();
    v.removeListener(listener_);
    // Controls created later may have taken the place over; theirs must stay registered.
    if (v.controls() == this) v.setControls(nullptr);
}

void OnScreenControls::reflect(engine::FieldVisitor& visitor) {
    visitor.field("gasPedal", gasPedal_);
    visitor.field("brakePedal", brakePedal_);
    visitor.field("leftButton", leftButton_);
    visitor.field("rightButton", rightButton_);
    visitor.field("steeringWheel", steeringWheel_);
}

Vehicles& OnScreenControls::vehicles() const {
    return engine().service<Vehicles>();
}

bool OnScreenControls::mobile() const {
    return vehicles().settings().controllerType == ControllerType::Mobile;
}

void OnScreenControls::refreshShown() {
    Vehicles& v = vehicles();
    shown_ = mobile() && v.player() != nullptr;
    const bool wheel = v.settings().mobileSteeringMode == SteeringMode::Wheel;
    show(gasPedal(), shown_);
    show(brakePedal(), shown_);
    show(leftButton(), shown_ && !wheel);
    show(rightButton(), shown_ && !wheel);
    show(steeringWheel(), shown_ && wheel);
}

void OnScreenControls::updateOnce() {
    const std::uint64_t frame = engine().frameCount();
    if (updatedFrame_ == frame) return;
    // Marked before the hook is asked, so a refusal holds for the whole frame and a hook that
    // calls values() gets the previous values instead of recursing.
    updatedFrame_ = frame;
    if (!vehicles().hooks().onScreenControlsStep(*this)) return;
    applyDrive();
    if (SteeringWheel* wheel = steeringWheel()) wheel->advance(engine().realFrameTime());
    values_ = sample();
}

void OnScreenControls::applyDrive() {
    const auto& driving = vehicles().driving();
    // When the drive ends, one more pass runs to release what it held; after that the controls are
    // left alone, so the player's own presses are not let go every frame.
    if (!driving && !drivenLastUpdate_) return;
    drivenLastUpdate_ = driving.has_value();
    const bool wheelMode = vehicles().settings().mobileSteeringMode == SteeringMode::Wheel;
    const bool arrows = driving && !wheelMode;
    if (Pedal* gas = gasPedal()) driving ? gas->holdAt(driving->gas) : gas->release();
    if (Pedal* brake = brakePedal()) driving ? brake->holdAt(driving->brake) : brake->release();
    // Steering becomes a plain press here: -0.5 or less holds left, 0.5 or more holds right, and
    // 0.3 holds neither. In wheel mode both arrows are released.
    if (SteerButton* left = leftButton())
        arrows ? left->holdDriven(driving->steer <= -0.5f) : left->release();
    if (SteerButton* right = rightButton())
        arrows ? right->holdDriven(driving->steer >= 0.5f) : right->release();
    if (SteeringWheel* wheel = steeringWheel())
        driving&& wheelMode ? wheel->holdAt(driving->steer) : wheel->release();
}

DriveInput OnScreenControls::sample() const {
    DriveInput in;
    if (const Pedal* gas = gasPedal()) in.gas = gas->value();
    if (const Pedal* brake = brakePedal()) in.brake = brake->value();
    if (vehicles().settings().mobileSteeringMode == SteeringMode::Wheel) {
        if (const SteeringWheel* wheel = steeringWheel()) in.steer = wheel->steer();
        return in;
    }
    const SteerButton* left = leftButton();
    const SteerButton* right = rightButton();
    // Both arrows held cancel out: 1 - 1 = 0. A missing button counts as not held.
    in.steer = (right && right->isHeld() ? 1.0f : 0.0f) - (left && left->isHeld() ? 1.0f : 0.0f);
    return in;
}

}  // namespace vehicle
