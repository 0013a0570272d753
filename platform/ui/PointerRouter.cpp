/*
 * Finds the UI element under a pointer and delivers the pointer's events to one handler from down
 * to up. A down walks the loaded scenes for the topmost hit, climbs from it to a handler and
 * records a hold; moves and ups then look only at the hold, not at what lies under the pointer.
 * Handlers are called synchronously and may call back into the router, so the hold is updated or
 * erased before each call.
 */
#include "ui/PointerRouter.h"

#include "engine/Engine.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/PointerHandler.h"
#include "ui/RectTransform.h"

namespace ui {

namespace {

// Returns the Component rather than the PointerHandler because a hold refers to a component;
// callers cast back with dynamic_cast. With several enabled handlers on one object, the first in
// component order wins.
engine::Component* enabledHandlerOn(const engine::SceneObject& object) {
    for (const auto& c : object.components())
        if (c->isAlive() && c->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(c.get()))
            return c.get();
    return nullptr;
}

bool takesPointers(const engine::SceneObject& object) {
    const Image* image = object.getComponent<Image>();
    // An enabled Image decides alone: with its raycast flag off, the object is not hit even if it
    // has a handler. That handler can still get presses that land on a child.
    if (image && image->isActiveAndEnabled()) return image->raycastTarget();
    return enabledHandlerOn(object) != nullptr;
}

/// The handler of a press on `element`: its own, else the nearest above it up to its canvas.
engine::Component* handlerFor(const engine::SceneObject& element) {
    for (const engine::SceneObject* o = &element; o; o = o->parent()) {
        // Tested before the canvas check, so a handler on the canvas object itself still counts.
        if (engine::Component* handler = enabledHandlerOn(*o)) return handler;
        if (o->getComponent<Canvas>()) return nullptr;
    }
    return nullptr;
}

}  // namespace

PointerRouter::Hit PointerRouter::topmostAt(engine::Vec2 screenPos) const {
    Hit best;
    std::size_t order = 0;
    // Depth first, parents before children: the order in which the UI is drawn.
    auto visit = [&](auto& self, const engine::SceneObject& object, const Canvas* canvas) -> void {
        // Skips the whole subtree, not just this object.
        if (!object.activeInHierarchy()) return;
        ++order;
        // A nested canvas takes over for its own object and everything below it.
        if (const Canvas* own = object.getComponent<Canvas>()) canvas = own;
        if (canvas && canvas->isActiveAndEnabled() && takesPointers(object)) {
            const RectTransform* element = object.getComponent<RectTransform>();
            // On equal sort order the later element wins: with orders 0, 1, 1, 0 all under the
            // pointer, the third is the hit.
            const bool above = !best.element || canvas->sortOrder() >= best.sortOrder;
            if (element && above && element->screenRect().contains(screenPos))
                best = Hit{&object, canvas->sortOrder(), order};
        }
        // Children are visited even when the parent was not hit, so an element reaching outside
        // its parent's rectangle can still be pressed.
        for (const auto& child : object.children()) self(self, *child, canvas);
    };
    for (const engine::Scene* scene : engine_.loadedScenes())
        for (const auto& root : scene->roots()) visit(visit, *root, nullptr);
    return best;
}

engine::Component* PointerRouter::handlerAt(engine::Vec2 screenPos) const {
    const Hit hit = topmostAt(screenPos);
    return hit.element ? handlerFor(*hit.element) : nullptr;
}

bool PointerRouter::pointerDown(int pointerId, engine::Vec2 screenPos) {
    if (held_.contains(pointerId)) pointerCancel(pointerId);
    const Hit hit = topmostAt(screenPos);
    if (!hit.element) return false;
    engine::Component* handler = handlerFor(*hit.element);
    // Taken but not held: later moves and the up of this pointer find no hold and do nothing.
    if (!handler) return true;
    // Held before the call, so a handler that ends the press from inside it finds the hold.
    held_[pointerId] = Hold{handler, screenPos};
    dynamic_cast<PointerHandler&>(*handler).onPointerDown(PointerEvent{pointerId, screenPos});
    return true;
}

void PointerRouter::pointerMove(int pointerId, engine::Vec2 screenPos) {
    auto it = held_.find(pointerId);
    if (it == held_.end()) return;
    engine::Component* handler = it->second.handler.get();
    if (!handler) {
        held_.erase(it);
        return;
    }
    const engine::Vec2 delta = screenPos - it->second.last;
    // Stored before the call, and `it` is not touched after it: the handler may end the press from
    // inside, which erases the entry.
    it->second.last = screenPos;
    dynamic_cast<PointerHandler&>(*handler).onPointerDrag(
        PointerEvent{pointerId, screenPos, delta});
}

void PointerRouter::pointerUp(int pointerId, engine::Vec2 screenPos) {
    end(pointerId, screenPos, false);
}

void PointerRouter::pointerCancel(int pointerId) {
    auto it = held_.find(pointerId);
    // Passing the last position makes the final delta zero.
    if (it != held_.end()) end(pointerId, it->second.last, true);
}

void PointerRouter::end(int pointerId, engine::Vec2 screenPos, bool canceled) {
    auto it = held_.find(pointerId);
    if (it == held_.end()) return;
    // A copy, because the erase below destroys the entry while its handler and last position are
    // still needed.
    const Hold hold = it->second;
    // Released before the call: the handler may press again or end other pointers from inside.
    held_.erase(it);
    engine::Component* handler = hold.handler.get();
    if (!handler) return;
    dynamic_cast<PointerHandler&>(*handler).onPointerUp(
        PointerEvent{pointerId, screenPos, screenPos - hold.last, canceled});
}

engine::Component* PointerRouter::holder(int pointerId) const {
    auto it = held_.find(pointerId);
    return it == held_.end() ? nullptr : it->second.handler.get();
}

}  // namespace ui
