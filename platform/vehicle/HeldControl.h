#pragma once

#include <vector>

#include "engine/Component.h"
#include "ui/PointerHandler.h"

namespace vehicle {

/// An on-screen control that counts as held while any pointer presses it (pedals, arrow
/// buttons), or a key or a gamepad held for it. A hidden or disabled control forgets its presses.
class HeldControl : public engine::Component, public ui::PointerHandler {
public:
    bool isPressed() const { return !pointers_.empty() || keyHeld_ || padHeld_; }
    /// A keyboard's stand-in for a finger on the control; ignored while it is hidden.
    void setKeyHeld(bool held) { keyHeld_ = held && isActiveAndEnabled(); }
    /// A gamepad's, kept apart from the keyboard's so that neither lets go of the other's.
    void setPadHeld(bool held) { padHeld_ = held && isActiveAndEnabled(); }

    void onPointerDown(const ui::PointerEvent& event) override;
    void onPointerUp(const ui::PointerEvent& event) override;
    void onDisable() override;

private:
    std::vector<int> pointers_;
    bool keyHeld_ = false;
    bool padHeld_ = false;
};

}  // namespace vehicle
