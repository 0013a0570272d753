// The UI components as a scene file sets them up, and the button pressed as the headless runner
// presses it.
#include <string>

#include <gmock/gmock.h>

#include "UiFixture.h"
#include "engine/Engine.h"
#include "ui/Picture.h"
#include "ui/Sprite.h"
#include "ui/Text.h"

namespace {

// Stands in for game code that a scene's button calls. Both operations write a line to the
// engine's log, so a test can read from lines_ which bindings ran, in what order, with which
// argument and on which object.
class Probe : public engine::Component {
public:
    void Ping() { engine().log().write("ping " + object().name()); }
    void Say(std::string text) { engine().log().write("say " + text); }
};

class UiScene : public ui_testing::UiFixture {
protected:
    UiScene() {
        // The probe is registered before the prefab is built, because the button's bindings in it
        // refer to the operations by name, as in "Probe.Say".
        engine_.registry()
            .add<Probe>("Probe")
            .operation("Ping", &Probe::Ping)
            .operation("Say", &Probe::Say);
        menu_ = &engine_.instantiatePrefab("ui/menu");
        // Drops whatever was logged during setup, so the tests can compare the whole list.
        lines_.clear();
    }

    template <class T>
    T& on(const char* path) {
        engine::SceneObject* o = menu_->find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o->getComponent<T>();
    }

    engine::SceneObject* menu_ = nullptr;
};

TEST_F(UiScene, SceneFileSetsTheLayoutAndTheLook) {
    // Reference 640 x 360 matched by height on a 1280 x 720 screen: a unit is 2 pixels.
    auto& canvas = *menu_->getComponent<ui::Canvas>();
    EXPECT_EQ(canvas.sortOrder(), 2);
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 2.0f);
    // In pixels: the 1280 x 40 bar, 10 above the bottom edge, is 640 x 20 units, 5 up, at two
    // pixels a unit.
    EXPECT_EQ(on<ui::RectTransform>("Bar").rect(), (ui::Rect{0, 10, 1280, 40}));
    EXPECT_EQ(on<ui::RectTransform>("Start").rect(), (ui::Rect{540, 310, 200, 100}));

    auto& bar = on<ui::Image>("Bar");
    EXPECT_EQ(bar.fillAmount(), 1.0f) << "a scene value of 1.5 reads 1";
    EXPECT_EQ(bar.color(), (engine::Color{1, 0, 0, 0.5f}));
    EXPECT_FALSE(bar.raycastTarget());
    ASSERT_NE(bar.sprite(), nullptr);
    EXPECT_EQ(bar.sprite()->path(), "ui/tiny.png");
    EXPECT_EQ(bar.sprite()->picture()->width(), 3);

    auto& label = on<ui::Text>("Start/Label");
    EXPECT_EQ(label.text(), "开始");
    EXPECT_EQ(label.size(), 32);
    EXPECT_EQ(label.alignment(), ui::Text::Alignment::TopLeft);
    EXPECT_EQ(on<ui::Button>("Start").label(), "开始") << "the shown text, not the hidden one";
}

TEST_F(UiScene, RoutedAndDirectPressesRunBindingsThenListeners) {
    auto& start = on<ui::Button>("Start");
    start.addListener([&] {
        engine_.log().write("listener");
        // Added while the press runs: takes part from the next press on.
        start.addListener([&] { engine_.log().write("late"); });
    });
    // The centre of Start's rectangle: 540 + 100 and 310 + 50.
    tap({640, 360});
    EXPECT_THAT(lines_, testing::ElementsAre("ping Menu", "say 12", "listener"));

    lines_.clear();
    // Calls the button without the router and must run the same steps. The listener added during
    // the tap now runs last, and the one this press adds has to wait again.
    start.press();
    EXPECT_THAT(lines_, testing::ElementsAre("ping Menu", "say 12", "listener", "late"));
    ASSERT_EQ(start.pressBindings().size(), 2u);
    EXPECT_EQ(start.pressBindings()[1].operation, "Probe.Say");

    lines_.clear();
    // Removes the listeners added in code, the late ones included.
    start.removeListeners();
    start.press();
    EXPECT_THAT(lines_, testing::ElementsAre("ping Menu", "say 12")) << "scene bindings stay";
}

TEST_F(UiScene, CopiedButtonPressesTheCopysTargetsAndNotTheOriginalsListeners) {
    on<ui::Button>("Start").addListener([&] { engine_.log().write("original's listener"); });
    engine::SceneObject& copy = engine_.instantiate(*menu_);
    // Ping logs its object's name at the time of the press. The new name therefore shows which
    // probe was called: a binding still aimed at the original would log "ping Menu".
    copy.setName("Copy");
    copy.find("Start")->getComponent<ui::Button>()->press();
    EXPECT_THAT(lines_, testing::ElementsAre("ping Copy", "say 12"));
}

}  // namespace
