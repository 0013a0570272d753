#pragma once

#include <vector>

#include "engine/Ref.h"
#include "ui/FocusSearch.h"

namespace engine {
class Component;
class Engine;
}  // namespace engine

namespace app {

class PageButtons;

/// The keyboard's focus over the buttons of the page that is up, ringed on the screen
/// (ui::FocusRing). The first arrow shows it on the page's main button (else its first button),
/// later arrows move it to the nearest button that way. When its button hides or is covered it
/// moves on: to the new page's main button when the page changed, else to the nearest button
/// left. Touch or mouse use hides it until the next arrow.
class PageFocus {
public:
    PageFocus(engine::Engine& engine, const PageButtons& buttons);

    /// The focused button while the focus shows and the button is within reach, else none.
    engine::Component* focused() const;
    void arrow(ui::Direction direction);
    /// Keeps the focus on a button of the page; call each frame while a page is up.
    void follow();
    /// Draws no focus while the car is driven; it comes back on the next page.
    void suspend();
    /// Hides the focus until the next arrow.
    void hide();

private:
    void focus(engine::Component* control, const std::vector<engine::Component*>& page);
    /// Where the focus goes when its button went away.
    engine::Component* successor(const std::vector<engine::Component*>& page) const;
    void ring() const;

    engine::Engine& engine_;
    const PageButtons& buttons_;
    bool shown_ = false;
    engine::Ref<engine::Component> focused_;
    /// The buttons of the page the focus was last placed on, and where it was (screen pixels).
    std::vector<engine::Ref<engine::Component>> lastPage_;
    engine::Vec2 lastCentre_{0.0f, 0.0f};
};

}  // namespace app
