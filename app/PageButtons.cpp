#include "PageButtons.h"

#include <array>
#include <charconv>
#include <string>

#include "ComponentWalk.h"
#include "ads/AdPage.h"
#include "engine/PressControl.h"
#include "game/play/SavedProgress.h"
#include "store/KeyValueStore.h"
#include "ui/Button.h"
#include "ui/PointerRouter.h"
#include "ui/RectTransform.h"

namespace app {

namespace {

/// Escape: leave what is open over the game (a pause or settings page, the rate prompt, the
/// promotion page, the level grid), else pause.
constexpr std::array kBackOperations{"GameController.ResumeClick", "RatePopHandler.Close",
                                     "XMLMenu.closemenuad", "lvlSelection.PlayBtn",
                                     "GameController.ShowPausePage"};
/// Enter: the main button of each page, the first one up; the level grid's comes before the
/// menu page's play (the grid's back is bound to it too). Only the page on top has its
/// buttons within reach, so a page under another never answers.
constexpr const char* kLevelOperation = "lvlSelection.OpenLvl";
constexpr std::array kMainOperations{"GameController.ResumeClick",   "RatePopHandler.RateClick",
                                     "RatePopHandler.ThankYouClick", "GameController.NextClick",
                                     "failwatch.CountinueSuccess",   "GameController.RetryClick",
                                     "GameController.HideHelp",      "XMLMenu.closemenuad",
                                     "lvlSelection.OpenLvlPage",     kLevelOperation,
                                     "lvlSelection.PlayBtn"};

bool boundTo(const engine::PressControl& control, std::string_view operation) {
    for (const engine::Binding& b : control.pressBindings())
        if (b.operation == operation) return true;
    return false;
}

/// The whole number a label shows, or 0.
int numberIn(const std::string& label) {
    int n = 0;
    const auto [end, error] = std::from_chars(label.data(), label.data() + label.size(), n);
    return error == std::errc() && end == label.data() + label.size() ? n : 0;
}

}  // namespace

PageButtons::Controls PageButtons::all() const {
    Controls found;
    forEachComponent(engine_, [&](engine::Component& c) {
        if (pressable(c)) found.push_back(&c);
    });
    return found;
}

bool PageButtons::pressable(const engine::Component& c) const {
    const auto* control = dynamic_cast<const engine::PressControl*>(&c);
    return control && control->interactable() && reachable(c);
}

bool PageButtons::reachable(const engine::Component& handler) const {
    if (!handler.isActiveAndEnabled() || !handler.object().getComponent<ui::RectTransform>())
        return false;
    const ui::Rect r = rectOf(handler);
    if (!(r.width > 0.0f && r.height > 0.0f)) return false;
    return engine_.service<ui::PointerRouter>().handlerAt(r.center()) == &handler;
}

ui::Rect PageButtons::rectOf(const engine::Component& control) {
    const auto* element = control.object().getComponent<ui::RectTransform>();
    return element ? element->screenRect() : ui::Rect{};
}

void PageButtons::press(engine::Component& control) {
    dynamic_cast<engine::PressControl&>(control).press();
}

engine::Component* PageButtons::boundTo(const Controls& controls, const char* operation) {
    for (engine::Component* c : controls)
        if (app::boundTo(dynamic_cast<const engine::PressControl&>(*c), operation)) return c;
    return nullptr;
}

engine::Component* PageButtons::newestFreeLevel(const Controls& controls) const {
    const int free =
        engine_.service<store::KeyValueStore>().getInt(game::SavedProgress::kLevels, 0);
    engine::Component* newest = nullptr;
    int newestNumber = 0;
    for (engine::Component* c : controls) {
        const auto& control = dynamic_cast<const engine::PressControl&>(*c);
        const int n = numberIn(control.label());
        if (!app::boundTo(control, kLevelOperation) || n > free || n <= newestNumber) continue;
        newest = c;
        newestNumber = n;
    }
    return newest;
}

engine::Component* PageButtons::mainButton() const {
    const Controls controls = all();
    for (const char* operation : kMainOperations) {
        engine::Component* c =
            operation == kLevelOperation ? newestFreeLevel(controls) : boundTo(controls, operation);
        if (c) return c;
    }
    return nullptr;
}

engine::Component* PageButtons::backButton() const {
    // The ad page's close button is made in code, bound to no operation.
    if (const auto* ad = engine_.findComponent<ads::AdPage>()) {
        auto* close = ad->object().getComponentInChildren<ui::Button>();
        if (close && reachable(*close)) return close;
    }
    const Controls controls = all();
    for (const char* operation : kBackOperations)
        if (engine::Component* c = boundTo(controls, operation)) return c;
    return nullptr;
}

}  // namespace app
