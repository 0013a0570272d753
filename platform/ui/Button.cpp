/*
 * Follows the pointers that went down on a button and runs its bindings and listeners when one is
 * released over it. A down adds an entry to presses_, a drag updates whether that pointer is over
 * the element, and an up removes the entry before deciding whether to call press. The same entries
 * drive isPressed and, through it, the tint.
 */
#include "ui/Button.h"

#include <algorithm>
#include <utility>

#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace ui {

void Button::press() {
    // Copies: a listener may add listeners or change the bindings while they run.
    const std::vector<engine::Binding> bindings = onClick_;
    // Taken before the bindings run, so a listener added by a binding waits for the next press.
    const std::vector<std::function<void()>> listeners = listeners_;
    for (const engine::Binding& binding : bindings) binding.invoke();
    for (const auto& listener : listeners) listener();
}

std::string Button::label() const {
    const Text* text = object().getComponentInChildren<Text>();
    if (!text) text = object().getComponentInChildren<Text>(true);
    return text ? text->text() : std::string{};
}

void Button::addListener(std::function<void()> listener) {
    if (listener) listeners_.push_back(std::move(listener));
}

bool Button::isPressed() const {
    return std::any_of(presses_.begin(), presses_.end(), [](const Press& p) { return p.over; });
}

engine::Color Button::tint() const {
    if (!interactable_) return disabledColor_;
    if (isPressed()) return pressedColor_;
    return {};
}

bool Button::isOver(engine::Vec2 screenPos) const {
    const RectTransform* element = object().getComponent<RectTransform>();
    // Without a RectTransform no position counts as over, so pointers cannot complete a press.
    return element && element->screenRect().contains(screenPos);
}

std::vector<Button::Press>::iterator Button::pressOf(int pointerId) {
    return std::find_if(presses_.begin(), presses_.end(),
                        [pointerId](const Press& p) { return p.pointerId == pointerId; });
}

void Button::onPointerDown(const PointerEvent& event) {
    // Ignoring a repeated down keeps at most one entry per pointer id, which pressOf relies on.
    if (!interactable_ || pressOf(event.pointerId) != presses_.end()) return;
    presses_.push_back(Press{event.pointerId, isOver(event.position)});
}

void Button::onPointerDrag(const PointerEvent& event) {
    auto it = pressOf(event.pointerId);
    if (it != presses_.end()) it->over = isOver(event.position);
}

void Button::onPointerUp(const PointerEvent& event) {
    auto it = pressOf(event.pointerId);
    if (it == presses_.end()) return;
    // Erased before the checks, so a refused release leaves no entry behind and listeners no
    // longer see this pointer as holding the button.
    presses_.erase(it);
    if (event.canceled || !interactable_ || !isActiveAndEnabled() || !isOver(event.position))
        return;
    press();
}

void Button::onDisable() {
    presses_.clear();
}

void Button::reflect(engine::FieldVisitor& visitor) {
    visitor.field("onClick", onClick_);
    visitor.field("interactable", interactable_);
    visitor.field("pressedColor", pressedColor_);
    visitor.field("disabledColor", disabledColor_);
}

}  // namespace ui
