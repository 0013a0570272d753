#pragma once

#include <string>
#include <vector>

#include "Binding.h"

namespace engine {

/// A control a player presses (a button). The headless runner presses controls through this:
/// by object path, or by the operation and argument they are bound to.
class PressControl {
public:
    virtual bool interactable() const = 0;
    /// Runs the press listeners directly, as a completed press over the control would.
    virtual void press() = 0;
    virtual const std::vector<Binding>& pressBindings() const = 0;
    /// The text shown on the control, if any.
    virtual std::string label() const { return {}; }

protected:
    ~PressControl() = default;
};

}  // namespace engine
