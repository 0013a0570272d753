#pragma once

#include "engine/Math.h"

namespace ui {

/// One step of a pointer (a touch or the mouse) as a handler sees it.
struct PointerEvent {
    int pointerId = 0;
    /// Screen pixels, origin at the bottom-left.
    engine::Vec2 position{0.0f, 0.0f};
    /// Screen pixels moved since this pointer's previous event; zero on the down.
    engine::Vec2 delta{0.0f, 0.0f};
    /// The pointer was lost rather than released (a cancelled touch, a second down without an
    /// up): the press ends but completes nothing.
    bool canceled = false;
};

/// Implemented by UI components that take pointers (buttons, pedals, a touch area, a steering
/// wheel). A handler that takes a down holds that pointer until it ends: every drag and the up
/// come to it, wherever the pointer goes.
class PointerHandler {
public:
    virtual void onPointerDown(const PointerEvent& event) = 0;
    virtual void onPointerDrag(const PointerEvent& event) { (void)event; }
    /// The pointer was released or cancelled; the last event of its press.
    virtual void onPointerUp(const PointerEvent& event) { (void)event; }

protected:
    ~PointerHandler() = default;
};

}  // namespace ui
