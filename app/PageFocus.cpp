/*
 * Moves a ring over the page's buttons and finds it a new place when its button goes. focused()
 * tests the button anew on each call, so one that was hidden or covered stops counting, and
 * follow() then asks successor() for another. focus() records the button, the page and the
 * position together, and successor() compares that record with the page as it is now.
 */
#include "PageFocus.h"

#include <algorithm>
#include <cstddef>

#include "PageButtons.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "ui/FocusRing.h"

namespace app {

namespace {

bool holds(const std::vector<engine::Component*>& page, const engine::Component* control) {
    return std::find(page.begin(), page.end(), control) != page.end();
}

}  // namespace

PageFocus::PageFocus(engine::Engine& engine, const PageButtons& buttons)
    : engine_(engine), buttons_(buttons) {}

engine::Component* PageFocus::focused() const {
    engine::Component* control = focused_.get();
    return shown_ && control && buttons_.pressable(*control) ? control : nullptr;
}

void PageFocus::arrow(ui::Direction direction) {
    // Clearing lastPage_ leaves successor() no earlier page to compare, so a focus that reappears
    // starts from the main button and not near its old place. The direction of this first arrow is
    // unused.
    if (!shown_) {
        shown_ = true;
        focused_ = nullptr;
        lastPage_.clear();
        return follow();
    }
    engine::Component* from = focused();
    if (!from) return follow();
    const std::vector<engine::Component*> page = buttons_.all();
    std::vector<ui::Rect> rects;
    rects.reserve(page.size());
    for (const engine::Component* c : page) rects.push_back(PageButtons::rectOf(*c));
    const auto at =
        static_cast<std::size_t>(std::find(page.begin(), page.end(), from) - page.begin());
    if (const auto next = ui::nextInDirection(rects, at, direction)) focus(page[*next], page);
}

void PageFocus::follow() {
    if (!shown_) return hide();
    if (focused()) return ring();
    const std::vector<engine::Component*> page = buttons_.all();
    focus(successor(page), page);
}

engine::Component* PageFocus::successor(const std::vector<engine::Component*>& page) const {
    if (page.empty()) return nullptr;
    // The lost button is left out of the count. With five buttons before, four are others: two
    // still present give 4 >= 4, the same page; one gives 2 >= 4, a new page.
    std::size_t stayed = 0;
    std::size_t others = 0;
    for (const auto& was : lastPage_) {
        if (was == focused_.get()) continue;
        ++others;
        if (holds(page, was.get())) ++stayed;
    }
    // Most of the other buttons are still there: the same page lost one button.
    if (others > 0 && 2 * stayed >= others) {
        const auto distance = [this](const engine::Component* c) {
            const engine::Vec2 d = PageButtons::rectOf(*c).center() - lastCentre_;
            return d.x * d.x + d.y * d.y;
        };
        return *std::min_element(page.begin(), page.end(),
                                 [&](auto* a, auto* b) { return distance(a) < distance(b); });
    }
    engine::Component* main = buttons_.mainButton();
    return main ? main : page.front();
}

void PageFocus::focus(engine::Component* control, const std::vector<engine::Component*>& page) {
    focused_ = control;
    lastPage_.assign(page.begin(), page.end());
    // Kept for measuring distances once the button has gone; with no control the old centre stays.
    if (control) lastCentre_ = PageButtons::rectOf(*control).center();
    ring();
}

void PageFocus::ring() const {
    auto& ring = engine_.service<ui::FocusRing>();
    engine::Component* control = focused();
    if (control)
        ring.show(control->object());
    else
        ring.hide();
}

// Leaves shown_ as it is, unlike hide(), so a later follow() can draw the ring again.
void PageFocus::suspend() {
    engine_.service<ui::FocusRing>().hide();
}

void PageFocus::hide() {
    shown_ = false;
    engine_.service<ui::FocusRing>().hide();
}

}  // namespace app
