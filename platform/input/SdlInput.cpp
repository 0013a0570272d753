/*
 * Gathers SDL events between input steps and applies them to Input in one go. handle() records
 * what is held down (mouse, fingers, key holders, pad axes) and queues the touch and key changes
 * that follow from it; input() empties the queues, except for changes that would be a touch's or
 * key's second in the frame. Axes have no queue: a changed name is marked, and its value is worked
 * out from all pads at the step. Positions become screen pixels on arrival, so queued touches are
 * already in the engine's coordinates.
 */
#include "SdlInput.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <SDL.h>

#include "Input.h"
#include "engine/Engine.h"

namespace input {

namespace {

bool isOver(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

}  // namespace

SdlInput::SdlInput(engine::Engine& engine, int windowWidth, int windowHeight)
    : engine_(engine),
      input_(engine.service<Input>()),
      windowWidth_(windowWidth),
      windowHeight_(windowHeight) {
    // Added after Input, whose input step ages the touches before these updates.
    engine_.addSystem(*this);
}

SdlInput::~SdlInput() {
    engine_.removeSystem(*this);
}

std::string SdlInput::keyName(std::int32_t keycode) {
    std::string name = SDL_GetKeyName(keycode);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // the bytes of a non-ASCII key name can be.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

void SdlInput::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            mouseButton(event, true);
            return;
        case SDL_MOUSEBUTTONUP:
            mouseButton(event, false);
            return;
        case SDL_MOUSEMOTION:
            mouseMotion(event);
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            finger(event);
            return;
        case SDL_KEYDOWN:
            key(event, true);
            return;
        case SDL_KEYUP:
            key(event, false);
            return;
        case SDL_WINDOWEVENT:
            windowEvent(event);
            return;
        case SDL_CONTROLLERDEVICEADDED:
            gamepads_.plug(event.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            unplugged(event.cdevice.which);
            return;
        case SDL_CONTROLLERBUTTONDOWN:
            padButton(event, true);
            return;
        case SDL_CONTROLLERBUTTONUP:
            padButton(event, false);
            return;
        case SDL_CONTROLLERAXISMOTION:
            padAxis(event.caxis.which, SdlGamepads::axisName(event.caxis.axis),
                    SdlGamepads::axisValue(event.caxis.value));
            return;
        default:
            return;
    }
}

void SdlInput::input() {
    // Keys and axes go before touches, since applyTouches calls the UI right away and whatever
    // that sets off should read this frame's keys.
    applyKeys();
    applyAxes();
    const std::vector<TouchUpdate> now = takeFrameTouches();
    if (!now.empty()) input_.applyTouches(now);
}

// Down, up, down of one key within a frame takes three steps: the first down is applied now, the
// up in the next step and the second down in the one after. Other keys are not held up by it.
void SdlInput::applyKeys() {
    std::vector<std::pair<std::string, bool>> later;
    std::set<std::string, std::less<>> changed;
    for (auto& change : pendingKeys_) {
        // insert copies the name, so the change can still be moved to `later` whole.
        if (!changed.insert(change.first).second) {
            later.push_back(std::move(change));
            continue;
        }
        input_.setKey(change.first, change.second);
    }
    pendingKeys_ = std::move(later);
}

void SdlInput::applyAxes() {
    for (const std::string& name : changedAxes_) {
        // Starting from 0 means an axis no pad pushes any more is set to 0, which makes Input drop
        // it. With pads at 0.3 and -0.8 the result is -0.8, sign kept; on a tie the pad with the
        // lower id wins.
        float furthest = 0.0f;
        for (const auto& [pad, axes] : padAxes_) {
            const auto it = axes.find(name);
            if (it != axes.end() && std::abs(it->second) > std::abs(furthest))
                furthest = it->second;
        }
        input_.setAxis(name, furthest);
    }
    changedAxes_.clear();
}

// For one touch, Began, Moved, Moved, Ended queued together take two frames: the first gets Began
// alone, the second gets Ended, which replaces both moves and carries the final position.
std::vector<TouchUpdate> SdlInput::takeFrameTouches() {
    std::vector<TouchUpdate> now;
    std::vector<TouchUpdate> later;
    // Touches whose one change of this frame is complete: a begin, or an end.
    std::set<int> settled;
    for (const TouchUpdate& update : pendingTouches_) {
        // Once a touch is settled all its later updates wait, so they keep their order.
        if (settled.contains(update.id)) {
            later.push_back(update);
            continue;
        }
        auto taken = std::find_if(now.begin(), now.end(),
                                  [&update](const TouchUpdate& u) { return u.id == update.id; });
        if (taken == now.end()) {
            now.push_back(update);
        } else {
            *taken = update;  // a move, or an end, after a move of this frame
        }
        if (update.phase == TouchPhase::Began || isOver(update.phase)) settled.insert(update.id);
    }
    pendingTouches_ = std::move(later);
    return now;
}

void SdlInput::mouseButton(const SDL_Event& event, bool down) {
    const SDL_MouseButtonEvent& button = event.button;
    if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT) return;
    // Skips a press while the button is already held and a release with no press on record, so
    // each Began gets a single end.
    if (down == mouse_.has_value()) return;
    const engine::Vec2 position =
        fromWindow(static_cast<float>(button.x), static_cast<float>(button.y));
    if (down) {
        mouse_ = Held{kMouseTouchId, position};
        pendingTouches_.push_back(TouchUpdate{kMouseTouchId, position, TouchPhase::Began});
        return;
    }
    // Reported before the reset, because report() writes through the held touch.
    report(*mouse_, position, TouchPhase::Ended);
    mouse_.reset();
}

void SdlInput::mouseMotion(const SDL_Event& event) {
    const SDL_MouseMotionEvent& motion = event.motion;
    if (motion.which == SDL_TOUCH_MOUSEID || !mouse_) return;
    report(*mouse_, fromWindow(static_cast<float>(motion.x), static_cast<float>(motion.y)),
           TouchPhase::Moved);
}

void SdlInput::finger(const SDL_Event& event) {
    const SDL_TouchFingerEvent& f = event.tfinger;
    if (f.touchId == SDL_MOUSE_TOUCHID) return;
    const FingerKey key{f.touchId, f.fingerId};
    const engine::Vec2 position = fromNormalised(f.x, f.y);
    auto known = fingers_.find(key);
    if (event.type == SDL_FINGERDOWN) {
        // A finger already down keeps its id and entry; motion or lifting of an unknown finger is
        // likewise ignored below.
        if (known != fingers_.end()) return;
        const int id = freeFingerId();
        fingers_.emplace(key, Held{id, position});
        pendingTouches_.push_back(TouchUpdate{id, position, TouchPhase::Began});
        return;
    }
    if (known == fingers_.end()) return;
    if (event.type == SDL_FINGERMOTION) {
        report(known->second, position, TouchPhase::Moved);
        return;
    }
    report(known->second, position, TouchPhase::Ended);
    // This frees the id while its Ended may still be queued. A new finger may take the same id at
    // once: takeFrameTouches holds its Began back to the step after the end, when Input has
    // dropped the old touch.
    fingers_.erase(known);
}

void SdlInput::report(Held& touch, engine::Vec2 position, TouchPhase phase) {
    touch.position = position;
    pendingTouches_.push_back(TouchUpdate{touch.id, position, phase});
}

void SdlInput::key(const SDL_Event& event, bool down) {
    const std::string name = keyName(event.key.keysym.sym);
    if (!name.empty()) hold(name, kKeyboard, down);
}

void SdlInput::hold(std::string_view name, std::int32_t holder, bool down) {
    // The system's repeats of a held key find it held already.
    if (down) {
        std::set<std::int32_t>& holders = keyHolders_[std::string(name)];
        // Tested before the insert: an empty set means nobody held the key yet. If the keyboard
        // and a pad both hold "return", one press is queued, and the release follows when the
        // second of them lets go.
        if (holders.empty()) pendingKeys_.emplace_back(name, true);
        holders.insert(holder);
        return;
    }
    auto it = keyHolders_.find(name);
    // Letting go counts only for a recorded holder, so a key-up that arrives after releaseAll
    // queues nothing.
    if (it == keyHolders_.end() || it->second.erase(holder) == 0 || !it->second.empty()) return;
    keyHolders_.erase(it);
    pendingKeys_.emplace_back(name, false);
}

void SdlInput::padButton(const SDL_Event& event, bool down) {
    const std::string_view name = SdlGamepads::keyFor(event.cbutton.button);
    if (!name.empty()) hold(name, event.cbutton.which, down);
}

void SdlInput::padAxis(std::int32_t pad, const std::string& name, float value) {
    if (name.empty()) return;
    std::map<std::string, float>& axes = padAxes_[pad];
    // Only non-zero values are stored, but the name is marked as changed either way, so that
    // applyAxes also passes on the return to 0.
    if (value == 0.0f) {
        axes.erase(name);
    } else {
        axes.insert_or_assign(name, value);
    }
    changedAxes_.insert(name);
}

void SdlInput::unplugged(std::int32_t pad) {
    for (auto it = keyHolders_.begin(); it != keyHolders_.end();) {
        // The iterator moves on before the call because erasing from a map invalidates only the
        // erased entry's iterator. Keys this pad does not hold pass through `hold` unchanged.
        const std::string name = (it++)->first;  // `hold` may erase the entry
        hold(name, pad, false);
    }
    if (auto axes = padAxes_.find(pad); axes != padAxes_.end()) {
        // The names are marked before the pad's entry goes; the next step then works these axes
        // out from the pads that remain.
        for (const auto& [name, value] : axes->second) changedAxes_.insert(name);
        padAxes_.erase(axes);
    }
    gamepads_.unplug(pad);
}

void SdlInput::windowEvent(const SDL_Event& event) {
    switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            windowWidth_ = event.window.data1;
            windowHeight_ = event.window.data2;
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            releaseAll();
            return;
        default:
            return;
    }
}

// The cancels and releases are queued like other changes, so the game sees them at the next input
// step, or later if a begin or press is still waiting ahead of them.
void SdlInput::releaseAll() {
    // Canceled where they were, not ended: losing the window presses no button and moves
    // nothing.
    if (mouse_) report(*mouse_, mouse_->position, TouchPhase::Canceled);
    mouse_.reset();
    for (auto& [key, touch] : fingers_) report(touch, touch.position, TouchPhase::Canceled);
    fingers_.clear();
    // One release per key, however many holders it had, matching the single press that was queued
    // for it.
    for (const auto& [name, holders] : keyHolders_) pendingKeys_.emplace_back(name, false);
    keyHolders_.clear();
    for (const auto& [pad, axes] : padAxes_)
        for (const auto& [name, value] : axes) changedAxes_.insert(name);
    padAxes_.clear();
}

// Counts up from 1 to the first id no finger has: with 1 and 3 in use it gives 2. Id 0 stays the
// mouse's.
int SdlInput::freeFingerId() const {
    int id = kMouseTouchId + 1;
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [id](const auto& finger) { return finger.second.id == id; }))
        ++id;
    return id;
}

// A window dimension of 0 gives 0 for that coordinate instead of a division by zero.
engine::Vec2 SdlInput::fromWindow(float x, float y) const {
    return fromNormalised(windowWidth_ > 0 ? x / static_cast<float>(windowWidth_) : 0.0f,
                          windowHeight_ > 0 ? y / static_cast<float>(windowHeight_) : 0.0f);
}

// SDL's y runs down and the engine's up, hence 1 - y. In an 800x600 window on a 1600x1200 screen,
// the mouse at (200, 150) is (0.25, 0.25) normalised and becomes (400, 900).
engine::Vec2 SdlInput::fromNormalised(float x, float y) const {
    return {x * static_cast<float>(engine_.screenWidth()),
            (1.0f - y) * static_cast<float>(engine_.screenHeight())};
}

}  // namespace input
