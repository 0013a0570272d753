#include "KeyboardControls.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "input/Input.h"
#include "ui/PointerRouter.h"
#include "vehicle/OnScreenControls.h"
#include "vehicle/Pedal.h"
#include "vehicle/SteerButton.h"

namespace app {

KeyboardControls::KeyboardControls(engine::Engine& engine)
    : engine_(engine), buttons_(engine), focus_(engine, buttons_) {
    engine_.addSystem(*this);
}

KeyboardControls::~KeyboardControls() {
    engine_.removeSystem(*this);
}

void KeyboardControls::input() {
    // A finger or the mouse on the screen: the player is not working the page by keys.
    if (engine_.service<input::Input>().touchCount() > 0) focus_.hide();
    // Looked up once a frame: finding a component walks every component of the scene.
    vehicle::OnScreenControls* controls = engine_.findComponent<vehicle::OnScreenControls>();
    const bool drives = driving(controls);
    holdControls(controls, drives);
    moveFocus(drives);
    if (wentDown(escape_))
        if (engine::Component* back = buttons_.backButton()) PageButtons::press(*back);
    if (wentDown(enter_)) pressEnter();
}

void KeyboardControls::moveFocus(bool drives) {
    // Every arrow's edge is taken, also while driving: a key held as a page comes up moves
    // nothing.
    const bool left = wentDown(left_);
    const bool right = wentDown(right_);
    const bool up = wentDown(up_);
    const bool down = wentDown(down_);
    if (drives) return focus_.suspend();
    if (left) focus_.arrow(ui::Direction::Left);
    if (right) focus_.arrow(ui::Direction::Right);
    if (up) focus_.arrow(ui::Direction::Up);
    if (down) focus_.arrow(ui::Direction::Down);
    focus_.follow();
}

bool KeyboardControls::driving(const vehicle::OnScreenControls* controls) const {
    const vehicle::Pedal* gas = controls ? controls->gasPedal() : nullptr;
    if (!gas) return false;
    // A tap on the gas pedal's spot reaches the driving controls (the pedal, or what lies
    // around it while the pedals hide in the intro): no page stands over them.
    const engine::Component* there =
        engine_.service<ui::PointerRouter>().handlerAt(PageButtons::rectOf(*gas).center());
    for (const engine::SceneObject* o = there ? &there->object() : nullptr; o; o = o->parent())
        if (o == &controls->object()) return true;
    return false;
}

void KeyboardControls::pressEnter() {
    engine::Component* target = focus_.focused();
    if (!target) target = buttons_.mainButton();
    if (target) PageButtons::press(*target);
}

void KeyboardControls::holdControls(vehicle::OnScreenControls* controls, bool held) {
    if (!controls) return;
    const auto& keys = engine_.service<input::Input>();
    const auto hold = [&keys, held](vehicle::HeldControl* control, const char* arrow,
                                    const char* letter) {
        if (control) control->setKeyHeld(held && (keys.key(arrow) || keys.key(letter)));
    };
    hold(controls->gasPedal(), "up", "w");
    hold(controls->brakePedal(), "down", "s");
    hold(controls->leftButton(), "left", "a");
    hold(controls->rightButton(), "right", "d");
    const float steer = keys.axis("left", "right") + keys.axis("a", "d");
    wheel_.turn(controls->steeringWheel(), held ? steer : 0.0f);
}

bool KeyboardControls::wentDown(Key& key) {
    const bool down = engine_.service<input::Input>().key(key.name);
    const bool pressed = down && !key.wasDown;
    key.wasDown = down;
    return pressed;
}

}  // namespace app
