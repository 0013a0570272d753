#pragma once

#include <optional>

#include "vehicle/HeldControl.h"

namespace vehicle {

/// An on-screen arrow button (left or right, as the OnScreenControls name it), a UI element:
/// held while a pointer presses it.
class SteerButton : public HeldControl {
public:
    bool isHeld() const { return driven_ ? *driven_ : isPressed(); }
    /// Headless driving: held (or not) whatever the pointers do, until `release`.
    void holdDriven(bool held) { driven_ = held; }
    void release() { driven_.reset(); }

private:
    std::optional<bool> driven_;
};

}  // namespace vehicle
