#pragma once

#include <optional>
#include <vector>

#include "engine/Component.h"
#include "ui/PointerHandler.h"

namespace vehicle {

/// An on-screen arrow button (left or right, as the OnScreenControls name it), a UI element:
/// held while a pointer presses it.
class SteerButton : public engine::Component, public ui::PointerHandler {
public:
    bool isHeld() const { return driven_ ? *driven_ : !pointers_.empty(); }
    /// Headless driving: held (or not) whatever the pointers do, until `release`.
    void holdDriven(bool held) { driven_ = held; }
    void release() { driven_.reset(); }

    void onPointerDown(const ui::PointerEvent& event) override;
    void onPointerUp(const ui::PointerEvent& event) override;
    /// A hidden button forgets its presses.
    void onDisable() override;

private:
    std::vector<int> pointers_;
    std::optional<bool> driven_;
};

}  // namespace vehicle
