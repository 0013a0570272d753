#pragma once

#include <cstddef>
#include <map>

#include "engine/EngineService.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Component;
class Engine;
class SceneObject;
}  // namespace engine

namespace ui {

class PointerHandler;

/// Routes pointers (touches, the mouse) to the UI. A down goes to the topmost UI element under
/// it that takes pointers: on the canvas with the highest sort order, then the element later in
/// hierarchy order (drawn on top; the active scene's objects come before the persistent ones). An
/// element takes pointers through its Image when it has an enabled one (its raycast flag decides),
/// else when it has an enabled PointerHandler; the press goes to the first enabled handler on that
/// element or above it within its canvas. The handler then holds the pointer until its up. Pointers
/// are independent of each other.
class PointerRouter : public engine::EngineService {
public:
    explicit PointerRouter(engine::Engine& engine) : engine_(engine) {}

    /// Whether the UI took the pointer: a handler now holds it, or an image with no handler
    /// above it swallowed it (a popup's backdrop). A down for a pointer still held cancels the
    /// earlier press first.
    bool pointerDown(int pointerId, engine::Vec2 screenPos);
    void pointerMove(int pointerId, engine::Vec2 screenPos);
    void pointerUp(int pointerId, engine::Vec2 screenPos);
    /// Ends the press without completing it, at the pointer's last position.
    void pointerCancel(int pointerId);

    /// What a pointer put down at `screenPos` would press, without pressing it: the handler a
    /// down there would go to, or none (nothing there, or a backdrop swallows it).
    engine::Component* handlerAt(engine::Vec2 screenPos) const;

    /// The handler component holding the pointer, or none.
    engine::Component* holder(int pointerId) const;

private:
    struct Hold {
        engine::Ref<engine::Component> handler;
        engine::Vec2 last;
    };
    struct Hit {
        const engine::SceneObject* element = nullptr;
        int sortOrder = 0;
        std::size_t order = 0;
    };

    Hit topmostAt(engine::Vec2 screenPos) const;
    void end(int pointerId, engine::Vec2 screenPos, bool canceled);

    engine::Engine& engine_;
    std::map<int, Hold> held_;
};

}  // namespace ui
