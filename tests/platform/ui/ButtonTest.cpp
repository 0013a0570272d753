// Buttons pressed through pointer routing, and directly as the headless runner presses them.
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "UiFixture.h"
#include "engine/Engine.h"

namespace {

using engine::Vec2;

// The button of most tests sits at the canvas centre: pixels (540, 310) to (740, 410).
constexpr Vec2 kOn{640, 360};
// Outside both the centre button and the "Other" button some tests add around (140, 360), so a
// pointer here is over neither.
constexpr Vec2 kOff{100, 100};

// A canvas with one button at its centre that counts its presses. The tests drive the router by
// hand and read the count, which adds up within a test unless the test resets it.
class ButtonRouting : public ui_testing::UiFixture {
protected:
    ButtonRouting()
        : canvas_(canvas("Canvas")), play_(button(canvas_.object(), "Play", presses_)) {}

    // Members are initialised in the order declared here, and the initialiser of play_ uses both
    // presses_ and canvas_, so play_ has to stay last.
    int presses_ = 0;
    ui::Canvas& canvas_;
    ui::Button& play_;
};

TEST_F(ButtonRouting, FiresOnlyWhenReleasedOverItselfWhileInteractable) {
    tap(kOn);
    EXPECT_EQ(presses_, 1);

    router().pointerDown(0, kOn);
    router().pointerUp(0, kOff);
    EXPECT_EQ(presses_, 1) << "released outside";

    // After the cancel the pointer holds nothing, so the up that follows has no press to finish,
    // although it is over the button.
    router().pointerDown(0, kOn);
    router().pointerCancel(0);
    router().pointerUp(0, kOn);
    EXPECT_EQ(presses_, 1) << "cancelled";

    play_.setInteractable(false);
    tap(kOn);
    EXPECT_EQ(presses_, 1) << "not interactable";

    // Together with the next block this shows that the button must be interactable both when the
    // pointer goes down and when it comes up; being so at one end is not enough.
    router().pointerDown(0, kOn);
    play_.setInteractable(true);
    router().pointerUp(0, kOn);
    EXPECT_EQ(presses_, 1) << "went down while not interactable";

    router().pointerDown(0, kOn);
    play_.setInteractable(false);
    router().pointerUp(0, kOn);
    EXPECT_EQ(presses_, 1) << "stopped being interactable while held";
}

TEST_F(ButtonRouting, PressHoldsThePointerWhileDraggingOutside) {
    int otherPresses = 0;
    button(canvas_.object(), "Other", otherPresses, {100, 100}, {-500, 0});
    // The centre of "Other": 500 left of the canvas centre at 640, so the button spans x 90 to 190
    // and y 310 to 410.
    const Vec2 onOther{140, 360};

    router().pointerDown(3, kOn);
    EXPECT_TRUE(play_.isPressed());
    router().pointerMove(3, onOther);
    // Holding and looking pressed are separate: the router keeps the pointer on play_ until the
    // up, while isPressed() also needs the pointer to be over the button.
    EXPECT_EQ(router().holder(3), &play_);
    EXPECT_FALSE(play_.isPressed()) << "the look shows the pointer left";
    router().pointerUp(3, onOther);
    EXPECT_EQ(presses_, 0);
    EXPECT_EQ(otherPresses, 0) << "the up belongs to the press that held the pointer";

    router().pointerDown(3, kOn);
    router().pointerMove(3, onOther);
    router().pointerMove(3, kOn);
    EXPECT_TRUE(play_.isPressed());
    router().pointerUp(3, kOn);
    EXPECT_EQ(presses_, 1) << "dragged out and back in";
    EXPECT_EQ(router().holder(3), nullptr);
}

TEST_F(ButtonRouting, DragsReportMovementSinceThePreviousEvent) {
    // Uses the handler interface directly, so the events are seen as the router sends them,
    // without a button's own rules in between.
    struct Recorder : engine::Component, ui::PointerHandler {
        std::vector<std::string> seen;
        void onPointerDown(const ui::PointerEvent& e) override {
            seen.push_back("down " + std::to_string(static_cast<int>(e.delta.x)));
        }
        void onPointerDrag(const ui::PointerEvent& e) override {
            seen.push_back("drag " + std::to_string(static_cast<int>(e.delta.x)));
        }
        void onPointerUp(const ui::PointerEvent& e) override {
            seen.push_back("up " + std::to_string(static_cast<int>(e.delta.x)));
        }
    };
    // A handler with no image takes pointers by itself (a touch area).
    auto& pad = element(canvas_.object(), "Pad", {200, 100}, {0, -200}).object();
    auto& recorder = pad.addComponent<Recorder>();
    router().pointerDown(1, {600, 160});
    router().pointerMove(1, {630, 160});
    // Far outside the pad, which spans x 540 to 740 and y 110 to 210: the drag still reaches the
    // handler that took the down.
    router().pointerMove(1, {1000, 600});
    router().pointerUp(1, {990, 600});
    // The x steps are 600 to 630, 630 to 1000 and 1000 to 990. Each is measured from the event
    // before, not from the down, and the up carries its own movement.
    EXPECT_THAT(recorder.seen, testing::ElementsAre("down 0", "drag 30", "drag 370", "up -10"));
}

TEST_F(ButtonRouting, TopmostTakesThePress) {
    int laterPresses = 0;
    button(canvas_.object(), "Later", laterPresses);
    tap(kOn);
    EXPECT_EQ(presses_, 0);
    EXPECT_EQ(laterPresses, 1) << "the later sibling is drawn on top";

    int high = 0;
    int plain = 0;
    int low = 0;
    ui::Canvas& highCanvas = canvas("High", 5);
    button(highCanvas.object(), "High", high);
    button(canvas("Plain", 0).object(), "Plain", plain);
    button(canvas("Low", -1).object(), "Low", low);
    tap(kOn);
    EXPECT_EQ(high, 1) << "the highest sort order wins, though made before others";

    // Takes the whole canvas out of routing along with its button, so the next tap falls to the
    // canvases below it.
    highCanvas.object().setActive(false);
    tap(kOn);
    EXPECT_EQ(plain, 1) << "equal sort orders: the canvas later in hierarchy order";
    EXPECT_EQ(low, 0);
    // Still 1 from the first tap: the canvas made by the fixture got neither of the later two.
    EXPECT_EQ(laterPresses, 1);
}

TEST_F(ButtonRouting, WhatLiesOverTheButtonDecidesWhetherThePressGetsThrough) {
    struct Case {
        const char* what;
        std::function<void(engine::SceneObject& over)> setUp;
        bool reaches;
    };
    const Case cases[] = {
        {"an image with raycast off",
         [](engine::SceneObject& o) { o.addComponent<ui::Image>().setRaycastTarget(false); }, true},
        {"an image that takes pointers (a backdrop)",
         [](engine::SceneObject& o) { o.addComponent<ui::Image>(); }, false},
        {"a hidden backdrop",
         [](engine::SceneObject& o) {
             o.addComponent<ui::Image>();
             o.setActive(false);
         },
         true},
        {"a backdrop with its image disabled",
         [](engine::SceneObject& o) { o.addComponent<ui::Image>().setEnabled(false); }, true},
        {"an element with no image nor handler", [](engine::SceneObject&) {}, true},
    };
    for (const Case& k : cases) {
        // Added after play_ under the same canvas and larger than it (x 440 to 840, y 160 to 560),
        // so it lies on top of the whole button.
        engine::SceneObject& over = element(canvas_.object(), "Over", {400, 400}).object();
        k.setUp(over);
        presses_ = 0;
        tap(kOn);
        EXPECT_EQ(presses_, k.reaches ? 1 : 0) << k.what;
        // No frame runs between the cases, so a destroyed element must stop taking pointers at
        // once; otherwise the backdrop of one case would block the next.
        engine_.destroy(over);
    }

    // An image on the button's own child (an icon) passes the press to the button.
    element(play_.object(), "Icon", {50, 50}).object().addComponent<ui::Image>();
    // The icon spans x 615 to 665 and y 335 to 385, so the tap hits it before the button. It takes
    // pointers as the backdrop did, but has no handler, so the press goes up to its parent's.
    presses_ = 0;
    tap(kOn);
    EXPECT_EQ(presses_, 1) << "icon on the button";
}

TEST_F(ButtonRouting, PointersAreIndependent) {
    int otherPresses = 0;
    button(canvas_.object(), "Other", otherPresses, {100, 100}, {-500, 0});
    const Vec2 onOther{140, 360};
    router().pointerDown(1, kOn);
    router().pointerDown(2, onOther);
    // Pointer 1 leaves its button while pointer 2 finishes a press on the other; the press of
    // pointer 1 has to survive that and still fire once it returns.
    router().pointerMove(1, kOff);
    router().pointerUp(2, onOther);
    EXPECT_EQ(otherPresses, 1);
    EXPECT_EQ(presses_, 0);
    router().pointerMove(1, kOn);
    router().pointerUp(1, kOn);
    EXPECT_EQ(presses_, 1);
    EXPECT_EQ(otherPresses, 1);
}

TEST_F(ButtonRouting, HidingOrDestroyingAHeldButtonEndsItsPress) {
    router().pointerDown(0, kOn);
    play_.object().setActive(false);
    // Showing the button again before the up makes it a valid target once more, so a count of 0
    // can only mean that hiding it dropped the press.
    play_.object().setActive(true);
    router().pointerUp(0, kOn);
    EXPECT_EQ(presses_, 0) << "hidden while held";

    router().pointerDown(0, kOn);
    // From here on play_ must not be used. The router gets a move and an up for the pointer that
    // was on it, before any frame has run, and must not pass them on.
    engine_.destroy(play_.object());
    router().pointerMove(0, kOff);
    router().pointerUp(0, kOn);
    EXPECT_EQ(presses_, 0) << "destroyed while held";
    frames(1);
    // The result of pointerDown tells whether something under the point took the pointer.
    EXPECT_FALSE(router().pointerDown(0, kOn)) << "nothing left under the point";
}

TEST_F(ButtonRouting, ASecondDownOnAHeldPointerCancelsTheFirstPress) {
    router().pointerDown(0, kOn);
    router().pointerDown(0, kOn);
    // Two downs and one up give one press: the second down starts afresh and does not add to the
    // first.
    router().pointerUp(0, kOn);
    EXPECT_EQ(presses_, 1);
}

}  // namespace
