#pragma once

#include <optional>
#include <vector>

#include "engine/Component.h"
#include "ui/PointerHandler.h"

namespace vehicle {

/// An on-screen pedal (gas or brake), a UI element: its value is 1 while a pointer presses it
/// (any number of pointers may), else 0; headless driving holds it at a given value instead.
class Pedal : public engine::Component, public ui::PointerHandler {
public:
    /// 0..1.
    float value() const;
    bool isPressed() const { return !pointers_.empty(); }
    /// Headless driving: held at `value` (clamped to 0..1) whatever the pointers do, until
    /// `release`.
    void holdAt(float value);
    void release() { driven_.reset(); }

    void onPointerDown(const ui::PointerEvent& event) override;
    void onPointerUp(const ui::PointerEvent& event) override;
    /// A hidden pedal forgets its presses.
    void onDisable() override;

private:
    std::vector<int> pointers_;
    std::optional<float> driven_;
};

}  // namespace vehicle
