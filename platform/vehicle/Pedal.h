#pragma once

#include <optional>

#include "vehicle/HeldControl.h"

namespace vehicle {

/// An on-screen pedal (gas or brake), a UI element: its value is 1 while a pointer presses it
/// (any number of pointers may), else 0; headless driving holds it at a given value instead.
class Pedal : public HeldControl {
public:
    /// 0..1.
    float value() const;
    /// Headless driving: held at `value` (clamped to 0..1) whatever the pointers do, until
    /// `release`.
    void holdAt(float value);
    void release() { driven_.reset(); }

private:
    std::optional<float> driven_;
};

}  // namespace vehicle
