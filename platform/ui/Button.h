#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Binding.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/PressControl.h"
#include "ui/PointerHandler.h"

namespace ui {

/// A control that runs its press listeners when a pointer that went down on it while it was
/// interactable is released over it while it still is. Scene bindings run first, in order,
/// then the listeners added in code.
class Button : public engine::Component, public engine::PressControl, public PointerHandler {
public:
    bool interactable() const override { return interactable_; }
    void setInteractable(bool interactable) { interactable_ = interactable; }
    /// Runs the press listeners at once, as a completed press would. A binding whose argument
    /// does not fit its operation throws engine::OperationError.
    void press() override;
    const std::vector<engine::Binding>& pressBindings() const override { return onClick_; }
    /// The text of the first Text on this object or below it (a shown one before a hidden one).
    std::string label() const override;

    void addListener(std::function<void()> listener);
    /// Removes the listeners added in code; the scene bindings stay.
    void removeListeners() { listeners_.clear(); }

    /// Held by a pointer that is over it now.
    bool isPressed() const;
    /// The tint of the look: disabled, pressed, or white.
    engine::Color tint() const;
    engine::Color pressedColor() const { return pressedColor_; }
    void setPressedColor(engine::Color color) { pressedColor_ = color; }
    engine::Color disabledColor() const { return disabledColor_; }
    void setDisabledColor(engine::Color color) { disabledColor_ = color; }

    void onPointerDown(const PointerEvent& event) override;
    void onPointerDrag(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    /// A hidden or disabled button forgets its presses: their ups complete nothing.
    void onDisable() override;

    void reflect(engine::FieldVisitor& visitor) override;

private:
    struct Press {
        int pointerId;
        bool over;
    };

    bool isOver(engine::Vec2 screenPos) const;
    std::vector<Press>::iterator pressOf(int pointerId);

    std::vector<engine::Binding> onClick_;
    std::vector<std::function<void()>> listeners_;
    std::vector<Press> presses_;
    bool interactable_ = true;
    engine::Color pressedColor_{0.78f, 0.78f, 0.78f, 1.0f};
    engine::Color disabledColor_{0.78f, 0.78f, 0.78f, 0.5f};
};

}  // namespace ui
