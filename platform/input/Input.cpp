/*
 * Keeps the touches, held keys and axes the game reads, and passes touch changes on to the UI's
 * pointer router. Each frame input() has to run before applyTouches: it drops the finished touches
 * and resets the rest, so that what applyTouches then stores belongs to this frame alone. Every
 * update accepted there is routed at once, and the pointer is moved after the last one.
 */
#include "Input.h"

#include <algorithm>

#include "engine/Engine.h"
#include "ui/PointerRouter.h"

namespace input {

namespace {

bool isOver(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

}  // namespace

// Both keys held cancel out to 0, as does neither.
float Input::axis(std::string_view negative, std::string_view positive) const {
    return (key(positive) ? 1.0f : 0.0f) - (key(negative) ? 1.0f : 0.0f);
}

float Input::axis(std::string_view name) const {
    const auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

void Input::setAxis(std::string_view name, float value) {
    if (value != 0.0f) {
        axes_.insert_or_assign(std::string(name), value);
    } else if (auto it = axes_.find(name); it != axes_.end()) {
        axes_.erase(it);
    }
}

void Input::setKey(std::string_view name, bool down) {
    if (down) {
        keys_.emplace(name);
    } else if (auto it = keys_.find(name); it != keys_.end()) {
        keys_.erase(it);
    }
}

void Input::input() {
    std::erase_if(touches_, [](const Touch& t) { return isOver(t.phase); });
    // A touch with no update this frame keeps these values and so reads as resting, with no
    // movement.
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
}

void Input::applyTouches(const std::vector<TouchUpdate>& updates) {
    for (const TouchUpdate& u : updates) {
        auto it = std::find_if(touches_.begin(), touches_.end(),
                               [&u](const Touch& t) { return t.id == u.id; });
        if (it == touches_.end()) {
            // A finger the game has not seen begins, whatever phase was reported.
            touches_.push_back(Touch{u.id, u.position, {0, 0}, TouchPhase::Began});
            route(touches_.back());
            // A touch first heard of as Ended or Canceled is still routed as begun first, so the
            // router gets a pointerDown before the matching pointerUp or pointerCancel.
            if (u.phase != TouchPhase::Began && u.phase != TouchPhase::Moved &&
                u.phase != TouchPhase::Stationary) {
                touches_.back().phase = u.phase;
                route(touches_.back());
            }
            continue;
        }
        // A finished touch stays listed until the next input(); until then further updates of its
        // id are dropped.
        if (isOver(it->phase)) continue;
        // A second Began of a known id counts as a move, so the router gets no second pointerDown.
        const TouchPhase phase = u.phase == TouchPhase::Began ? TouchPhase::Moved : u.phase;
        it->deltaPosition = u.position - it->position;
        it->position = u.position;
        it->phase = phase;
        route(*it);
    }
    followPointer();
}

void Input::route(const Touch& touch) {
    auto& router = engine_.service<ui::PointerRouter>();
    switch (touch.phase) {
        case TouchPhase::Began:
            router.pointerDown(touch.id, touch.position);
            return;
        case TouchPhase::Moved:
            router.pointerMove(touch.id, touch.position);
            return;
        case TouchPhase::Stationary:
            return;
        case TouchPhase::Ended:
            router.pointerUp(touch.id, touch.position);
            return;
        case TouchPhase::Canceled:
            router.pointerCancel(touch.id);
            return;
    }
}

void Input::followPointer() {
    // New touches are appended and removal keeps the order, so the front is the oldest; when it
    // goes, the next one takes the pointer over.
    if (!touches_.empty()) pointer_ = touches_.front().position;
}

}  // namespace input
