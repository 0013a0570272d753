#pragma once

#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"
#include "ui/PointerHandler.h"

namespace vehicle {

/// An on-screen steering wheel, a UI element: one pointer at a time turns it about its centre
/// (clockwise on screen steers right) up to `maxAngle` either way; released, it springs back to
/// the centre at `returnSpeed`. Its picture turns with it. Steer = angle / maxAngle.
class SteeringWheel : public engine::Component, public ui::PointerHandler {
public:
    /// Degrees, positive to the right.
    float angle() const { return angle_; }
    float maxAngle() const { return maxAngle_ > 0.0f ? maxAngle_ : 1.0f; }
    /// -1 (full left) .. 1 (full right).
    float steer() const { return angle_ / maxAngle(); }
    bool isHeld() const { return pointer_.has_value(); }

    /// Headless driving: turned to `steer` x maxAngle and held there until `release`.
    void holdAt(float steer);
    void release() { driven_.reset(); }
    /// Springs back by `realSeconds` when neither a pointer nor the headless drive holds it.
    void advance(double realSeconds);

    void onPointerDown(const ui::PointerEvent& event) override;
    void onPointerDrag(const ui::PointerEvent& event) override;
    void onPointerUp(const ui::PointerEvent& event) override;
    /// Hidden, it lets go and returns to the centre.
    void onDisable() override;
    void reflect(engine::FieldVisitor& visitor) override;

private:
    /// Degrees of the pointer about the wheel's centre on screen (counter-clockwise).
    float bearing(engine::Vec2 screenPos) const;
    void setAngle(float degrees);

    /// Degrees.
    float maxAngle_ = 180.0f;
    /// Degrees per second of real time.
    float returnSpeed_ = 540.0f;

    float angle_ = 0.0f;
    std::optional<int> pointer_;
    float lastBearing_ = 0.0f;
    std::optional<float> driven_;
};

}  // namespace vehicle
