#include "KeyboardControls.h"

#include <array>
#include <string>

#include "ComponentWalk.h"
#include "engine/PressControl.h"
#include "game/services/RatePopHandler.h"
#include "input/Input.h"
#include "vehicle/OnScreenControls.h"
#include "vehicle/Pedal.h"
#include "vehicle/SteerButton.h"
#include "vehicle/SteeringWheel.h"

namespace app {

namespace {

/// Escape: leave what is open over the game, else pause.
constexpr std::array kEscapeOperations{"GameController.ResumeClick", "RatePopHandler.Close",
                                       "GameController.ShowPausePage"};
/// Enter: the main button of each page, the first one up. The pause and settings pages stand
/// over every other page of a level, so their resume comes first.
constexpr std::array kMenuEnterOperations{"GameController.ResumeClick"};
constexpr std::array kEnterOperations{
    "GameController.NextClick", "failwatch.CountinueSuccess", "GameController.RetryClick",
    "GameController.HideHelp",  "XMLMenu.closemenuad",        "lvlSelection.OpenLvlPage",
    "lvlSelection.PlayBtn"};
/// Enter while the rate prompt is up under no pause page: its own buttons only, since it covers
/// the complete page's (before a star is picked it has none, and Enter does nothing).
constexpr std::array kRatePromptEnterOperations{"RatePopHandler.RateClick",
                                                "RatePopHandler.ThankYouClick"};

/// The shown, interactable control bound to `operation`, or none.
engine::PressControl* controlFor(const engine::Engine& engine, std::string_view operation) {
    engine::PressControl* found = nullptr;
    forEachComponent(engine, [&](engine::Component& c) {
        auto* control = dynamic_cast<engine::PressControl*>(&c);
        if (found || !control || !c.object().activeInHierarchy() || !control->interactable())
            return;
        for (const engine::Binding& b : control->pressBindings())
            if (b.operation == operation) found = control;
    });
    return found;
}

template <std::size_t N>
bool pressFirst(const engine::Engine& engine, const std::array<const char*, N>& operations) {
    for (const char* operation : operations) {
        if (engine::PressControl* control = controlFor(engine, operation)) {
            control->press();
            return true;
        }
    }
    return false;
}

bool ratePromptUp() {
    const game::RatePopHandler* prompt = game::RatePopHandler::instance.get();
    return prompt && prompt->object().activeInHierarchy();
}

void pressMainButton(const engine::Engine& engine) {
    if (pressFirst(engine, kMenuEnterOperations)) return;
    if (ratePromptUp()) {
        pressFirst(engine, kRatePromptEnterOperations);
        return;
    }
    pressFirst(engine, kEnterOperations);
}

}  // namespace

KeyboardControls::KeyboardControls(engine::Engine& engine) : engine_(engine) {
    engine_.addSystem(*this);
}

KeyboardControls::~KeyboardControls() {
    engine_.removeSystem(*this);
}

void KeyboardControls::input() {
    holdControls();
    if (wentDown("escape", escapeWasDown_)) pressFirst(engine_, kEscapeOperations);
    if (wentDown("return", enterWasDown_)) pressMainButton(engine_);
}

void KeyboardControls::holdControls() {
    auto* controls = engine_.findComponent<vehicle::OnScreenControls>();
    if (!controls) return;
    const auto& keys = engine_.service<input::Input>();
    const auto hold = [&keys](vehicle::HeldControl* control, const char* arrow,
                              const char* letter) {
        if (control) control->setKeyHeld(keys.key(arrow) || keys.key(letter));
    };
    hold(controls->gasPedal(), "up", "w");
    hold(controls->brakePedal(), "down", "s");
    hold(controls->leftButton(), "left", "a");
    hold(controls->rightButton(), "right", "d");
    turnWheel(controls->steeringWheel(), keys.axis("left", "right") + keys.axis("a", "d"));
}

void KeyboardControls::turnWheel(vehicle::SteeringWheel* wheel, float steer) {
    if (!wheel || !wheel->isActiveAndEnabled()) return;
    if (steer != 0.0f) {
        wheel->holdAt(steer);
        turningWheel_ = true;
        return;
    }
    // Let go only of a turn the keys made: the wheel then springs back as after a finger.
    if (turningWheel_) wheel->release();
    turningWheel_ = false;
}

bool KeyboardControls::wentDown(std::string_view key, bool& wasDown) {
    const bool down = engine_.service<input::Input>().key(key);
    const bool pressed = down && !wasDown;
    wasDown = down;
    return pressed;
}

}  // namespace app
