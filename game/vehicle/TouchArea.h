#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "ui/PointerHandler.h"

namespace game {

/// The screen area whose presses let the vehicle camera orbit (in keyboard mode).
class TouchArea : public engine::Component, public ui::PointerHandler {
public:
    /// The touch area in use, found again when it is none or its scene is gone.
    static TouchArea* Instance();

    /// A pointer is pressed on the area.
    bool ControlsPressed = false;

    void onCreate() override;
    void onPointerDown(const ui::PointerEvent& event) override;
    void onPointerUp(const ui::PointerEvent& event) override;

private:
    static inline engine::Ref<TouchArea> instance;
};

}  // namespace game
