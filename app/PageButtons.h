#pragma once

#include <vector>

#include "ui/Rect.h"

namespace engine {
class Component;
class Engine;
}  // namespace engine

namespace app {

/// The buttons of the page that is up, as the keyboard reaches them: shown, interactable
/// controls (engine::PressControl) that a finger's tap on their middle would press, so a page
/// standing over others leaves theirs out. Controls are handed out as their components.
class PageButtons {
public:
    using Controls = std::vector<engine::Component*>;

    explicit PageButtons(engine::Engine& engine) : engine_(engine) {}

    /// In hierarchy order.
    Controls all() const;
    /// Whether a tap on the middle of the element `handler` is on would reach it.
    bool reachable(const engine::Component& handler) const;
    /// Whether `c` is one of the page's buttons: a shown, interactable, reachable control.
    bool pressable(const engine::Component& c) const;
    /// What Enter presses while no focus shows: the page's main button, or none.
    engine::Component* mainButton() const;
    /// What Escape presses: the page's back or close button, else the level's pause; or none.
    engine::Component* backButton() const;

    /// The rectangle `control` is drawn and hit in, in screen pixels.
    static ui::Rect rectOf(const engine::Component& control);
    static void press(engine::Component& control);

private:
    static engine::Component* boundTo(const Controls& controls, const char* operation);
    /// The level grid's main button: the newest level that is free.
    engine::Component* newestFreeLevel(const Controls& controls) const;

    engine::Engine& engine_;
};

}  // namespace app
