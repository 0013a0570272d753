// SDL events pushed through SDL's queue and what Input sees of them: the mouse as one touch and
// fingers as touches, in screen pixels from the bottom-left; one touch per physical press; one
// phase change per touch a frame; keys by name; focus loss letting go of everything; a
// gamepad's buttons as the keys they stand for and its sticks and triggers as axes.
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "input/Input.h"
#include "input/SdlInput.h"
#include "platform/ui/UiFixture.h"
#include "support/VirtualPad.h"

namespace {

using input::Input;
using input::SdlInput;
using input::TouchPhase;

constexpr int kMouse = SdlInput::kMouseTouchId;
constexpr SDL_TouchID kScreen = 7;  // a touch screen's device id

class SdlInputTest : public ui_testing::UiFixture {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    // A window of 640 x 360 in SDL's coordinates over the fixture's 1280 x 720 pixels.
    SdlInputTest() : input_(engine_.service<Input>()), sdl_(engine_, 640, 360) {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    static void mouseButton(bool down, int x, int y, Uint32 which = 0,
                            Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    static void mouseMove(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    }
    static void finger(Uint32 type, SDL_FingerID id, float x, float y,
                       SDL_TouchID device = kScreen) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    static void keyEvent(bool down, SDL_Keycode code, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = code;
        e.key.repeat = repeat;
        push(e);
    }
    static void window(Uint8 what, int data1 = 0, int data2 = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.data1 = data1;
        e.window.data2 = data2;
        push(e);
    }

    /// What the window loop does: every queued event to the translator, then one frame.
    void frame() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) sdl_.handle(e);
        frames(1);
    }

    const input::Touch* touch(int id) const {
        for (const auto& t : input_.touches())
            if (t.id == id) return &t;
        return nullptr;
    }
    TouchPhase phase(int id) const {
        const input::Touch* t = touch(id);
        EXPECT_NE(t, nullptr) << "no touch " << id;
        return t ? t->phase : TouchPhase::Canceled;
    }

    Input& input_;
    SdlInput sdl_;
};

TEST_F(SdlInputTest, TheLeftMouseButtonIsOneTouchInScreenPixelsFromTheBottomLeft) {
    mouseMove(50, 50);                               // hovering is no touch
    mouseButton(true, 10, 10, 0, SDL_BUTTON_RIGHT);  // nor another button
    frame();
    EXPECT_EQ(input_.touchCount(), 0u);

    mouseButton(true, 100, 60);
    frame();
    ASSERT_EQ(input_.touchCount(), 1u);
    EXPECT_EQ(phase(kMouse), TouchPhase::Began);
    EXPECT_EQ(touch(kMouse)->position, engine::Vec2(200, 600));  // x 2, y from the bottom
    EXPECT_EQ(input_.pointerPosition(), engine::Vec2(200, 600));

    mouseMove(110, 70);  // two moves in one frame are one move
    mouseMove(120, 80);
    frame();
    EXPECT_EQ(phase(kMouse), TouchPhase::Moved);
    EXPECT_EQ(touch(kMouse)->position, engine::Vec2(240, 560));
    EXPECT_EQ(touch(kMouse)->deltaPosition, engine::Vec2(40, -40));
    frame();
    EXPECT_EQ(phase(kMouse), TouchPhase::Stationary);

    // A larger window: the same pixels come from larger window coordinates.
    window(SDL_WINDOWEVENT_SIZE_CHANGED, 1280, 720);
    mouseMove(240, 160);
    mouseButton(false, 240, 160);
    frame();
    EXPECT_EQ(phase(kMouse), TouchPhase::Ended);
    EXPECT_EQ(touch(kMouse)->position, engine::Vec2(240, 560));
    frame();
    EXPECT_EQ(input_.touchCount(), 0u);
}

TEST_F(SdlInputTest, FingersAreTouchesOfTheirOwnWithTheLowestFreeIds) {
    finger(SDL_FINGERDOWN, 501, 0.25f, 0.25f);
    finger(SDL_FINGERDOWN, 502, 0.5f, 1.0f);
    frame();
    ASSERT_EQ(input_.touchCount(), 2u);
    EXPECT_EQ(touch(1)->position, engine::Vec2(320, 540));
    EXPECT_EQ(touch(2)->position, engine::Vec2(640, 0));

    finger(SDL_FINGERMOTION, 502, 0.75f, 0.5f);
    finger(SDL_FINGERUP, 501, 0.25f, 0.25f);
    finger(SDL_FINGERMOTION, 999, 0.1f, 0.1f);  // a finger never seen down
    frame();
    EXPECT_EQ(phase(1), TouchPhase::Ended);
    EXPECT_EQ(phase(2), TouchPhase::Moved);
    EXPECT_EQ(touch(2)->deltaPosition, engine::Vec2(320, 360));
    EXPECT_EQ(input_.touchCount(), 2u);

    finger(SDL_FINGERDOWN, 503, 0.125f, 0.75f);  // takes the id that was let go
    frame();
    EXPECT_EQ(phase(1), TouchPhase::Began);
    EXPECT_EQ(touch(1)->position, engine::Vec2(160, 180));
    EXPECT_EQ(phase(2), TouchPhase::Stationary);
}

TEST_F(SdlInputTest, OnePhysicalPressIsOneTouchAndOneButtonPress) {
    auto& root = canvas("Canvas").object();
    int presses = 0;
    button(root, "Go", presses);  // 200 x 100 at the centre of 1280 x 720

    // A mouse click, with the finger events SDL makes of it.
    mouseButton(true, 320, 180);
    finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);
    frame();
    EXPECT_EQ(input_.touchCount(), 1u);
    EXPECT_NE(touch(kMouse), nullptr);
    mouseButton(false, 320, 180);
    finger(SDL_FINGERUP, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);
    frame();
    EXPECT_EQ(presses, 1);

    // A tap on the screen, with the mouse events SDL makes of it.
    finger(SDL_FINGERDOWN, 501, 0.5f, 0.5f);
    mouseButton(true, 320, 180, SDL_TOUCH_MOUSEID);
    mouseMove(330, 180, SDL_TOUCH_MOUSEID);
    frame();
    EXPECT_EQ(input_.touchCount(), 1u);
    EXPECT_NE(touch(1), nullptr);
    finger(SDL_FINGERUP, 501, 0.5f, 0.5f);
    mouseButton(false, 320, 180, SDL_TOUCH_MOUSEID);
    frame();
    EXPECT_EQ(presses, 2);
    frame();
    EXPECT_EQ(input_.touchCount(), 0u);
}

TEST_F(SdlInputTest, ATouchChangesPhaseOnceAFrameSoItsBeginAndEndAreBothSeen) {
    auto& root = canvas("Canvas").object();
    int presses = 0;
    button(root, "Go", presses);

    // Two quick clicks within one frame: each begins and ends in a frame of its own.
    mouseButton(true, 320, 180);
    mouseButton(false, 320, 180);
    mouseButton(true, 320, 180);
    mouseMove(322, 180);
    mouseButton(false, 324, 180);
    const TouchPhase expected[] = {TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began,
                                   TouchPhase::Ended};
    for (TouchPhase p : expected) {
        frame();
        EXPECT_EQ(phase(kMouse), p);
    }
    EXPECT_EQ(touch(kMouse)->position, engine::Vec2(648, 360));  // the move joined the end
    EXPECT_EQ(presses, 2);
    frame();
    EXPECT_EQ(input_.touchCount(), 0u);
}

TEST_F(SdlInputTest, KeysAreHeldByNameFromTheNextInputStep) {
    const struct {
        SDL_Keycode code;
        const char* name;
    } keys[] = {{SDLK_LEFT, "left"}, {SDLK_RIGHT, "right"},   {SDLK_UP, "up"},
                {SDLK_DOWN, "down"}, {SDLK_SPACE, "space"},   {SDLK_c, "c"},
                {SDLK_w, "w"},       {SDLK_a, "a"},           {SDLK_s, "s"},
                {SDLK_d, "d"},       {SDLK_ESCAPE, "escape"}, {SDLK_RETURN, "return"}};
    for (const auto& k : keys) {
        keyEvent(true, k.code);
        SDL_Event e;
        while (SDL_PollEvent(&e)) sdl_.handle(e);
        EXPECT_FALSE(input_.key(k.name)) << k.name << " before the input step";
        frames(1);
        EXPECT_TRUE(input_.key(k.name)) << k.name;
        keyEvent(false, k.code);
        frame();
        EXPECT_FALSE(input_.key(k.name)) << k.name;
    }

    // Held through the system's repeats; a press shorter than a frame is held for one.
    keyEvent(true, SDLK_UP);
    keyEvent(true, SDLK_UP, 1);
    frame();
    keyEvent(true, SDLK_UP, 1);
    frame();
    EXPECT_TRUE(input_.key("up"));
    keyEvent(false, SDLK_UP);
    keyEvent(true, SDLK_c);
    keyEvent(false, SDLK_c);
    frame();
    EXPECT_FALSE(input_.key("up"));
    EXPECT_TRUE(input_.key("c"));
    frame();
    EXPECT_FALSE(input_.key("c"));
}

TEST_F(SdlInputTest, LosingFocusCancelsEveryTouchWhereItIsAndReleasesEveryKey) {
    auto& root = canvas("Canvas").object();
    int presses = 0;
    button(root, "Go", presses);
    mouseButton(true, 320, 180);
    finger(SDL_FINGERDOWN, 501, 0.1f, 0.1f);
    keyEvent(true, SDLK_UP);
    keyEvent(true, SDLK_LEFT);
    frame();
    ASSERT_EQ(input_.touchCount(), 2u);

    window(SDL_WINDOWEVENT_FOCUS_LOST);
    frame();
    EXPECT_EQ(phase(kMouse), TouchPhase::Canceled);
    EXPECT_EQ(phase(1), TouchPhase::Canceled);
    EXPECT_EQ(touch(kMouse)->deltaPosition, engine::Vec2(0, 0));
    EXPECT_FALSE(input_.key("up"));
    EXPECT_FALSE(input_.key("left"));

    // What the window hears after that, it hears from scratch.
    mouseButton(false, 320, 180);
    finger(SDL_FINGERUP, 501, 0.1f, 0.1f);
    keyEvent(false, SDLK_UP);
    frame();
    EXPECT_EQ(input_.touchCount(), 0u);
    EXPECT_EQ(presses, 0);
}

TEST_F(SdlInputTest, APadHoldsTheKeysItsButtonsStandForAlongsideTheKeyboard) {
    testing_support::VirtualPad pad;
    frame();  // SDL announces it; the pad is opened
    EXPECT_EQ(sdl_.gamepadCount(), 1u);
    struct Case {
        SDL_GameControllerButton button;
        const char* key;
    };
    for (const Case c :
         {Case{SDL_CONTROLLER_BUTTON_A, "return"}, Case{SDL_CONTROLLER_BUTTON_B, "escape"},
          Case{SDL_CONTROLLER_BUTTON_START, "escape"}, Case{SDL_CONTROLLER_BUTTON_DPAD_UP, "up"},
          Case{SDL_CONTROLLER_BUTTON_DPAD_DOWN, "down"},
          Case{SDL_CONTROLLER_BUTTON_DPAD_LEFT, "left"},
          Case{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "right"}}) {
        SCOPED_TRACE(c.key);
        pad.button(c.button, true);
        frame();
        EXPECT_TRUE(input_.key(c.key));
        pad.button(c.button, false);
        frame();
        EXPECT_FALSE(input_.key(c.key));
    }

    // Held by both, the key stays held until both let go, whichever goes first.
    keyEvent(true, SDLK_RETURN);
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    frame();
    keyEvent(false, SDLK_RETURN);
    frame();
    EXPECT_TRUE(input_.key("return"));
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    frame();
    EXPECT_FALSE(input_.key("return"));
}

TEST_F(SdlInputTest, APadsSticksAndTriggersAreAxesAndAnUnpluggedPadLetsGoOfEverything) {
    testing_support::VirtualPad pad;
    frame();
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -1.0f);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0.5f);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    frame();
    EXPECT_EQ(input_.axis("righttrigger"), 1.0f);
    EXPECT_EQ(input_.axis("lefttrigger"), 0.0f);
    EXPECT_EQ(input_.axis("leftx"), -1.0f);
    EXPECT_NEAR(input_.axis("lefty"), 0.5f, 1e-4f);
    EXPECT_TRUE(input_.key("left"));

    // A second pad at rest does not take the first one's axes away.
    testing_support::VirtualPad second;
    frame();
    EXPECT_EQ(sdl_.gamepadCount(), 2u);
    EXPECT_EQ(input_.axis("leftx"), -1.0f);

    keyEvent(true, SDLK_LEFT);  // the keyboard's hold outlives the pad
    pad.unplug();
    frame();
    EXPECT_EQ(sdl_.gamepadCount(), 1u);
    EXPECT_EQ(input_.axis("righttrigger"), 0.0f);
    EXPECT_EQ(input_.axis("leftx"), 0.0f);
    EXPECT_TRUE(input_.key("left"));

    // Losing the window's focus lets go of the pads too.
    second.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f);
    frame();
    EXPECT_EQ(input_.axis("lefttrigger"), 1.0f);
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    frame();
    EXPECT_EQ(input_.axis("lefttrigger"), 0.0f);
    EXPECT_FALSE(input_.key("left"));
}

}  // namespace
