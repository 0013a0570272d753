// The window's size and fullscreen as the store keeps them: what a start opens with, for a
// stored value that is fine, out of bounds or no size at all.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "WindowPreferences.h"
#include "engine/Engine.h"
#include "store/KeyValueStore.h"

namespace {

using app::WindowPreferences;
using Size = render::GlWindow::Size;

// GoogleTest builds a new fixture for each TEST_F, so both tests start with an engine and
// preferences of their own.
class WindowPreferencesTest : public ::testing::Test {
protected:
    store::KeyValueStore& store() { return engine_.service<store::KeyValueStore>(); }

    // Must stay declared above preferences_: members are built in this order, and store() already
    // needs the engine then.
    engine::Engine engine_{engine::EngineSettings{}};
    WindowPreferences preferences_{store()};
};

TEST_F(WindowPreferencesTest, AStoredSizeIsKeptWithinTheSmallestWindowAndTheDisplay) {
    struct Case {
        const char* what;
        std::optional<int> width;  // none: not stored
        std::optional<int> height;
        std::optional<Size> usable;
        Size opened;
    };
    const Size display{1920, 1050};
    // Each side is held between the smallest window and the display, and the smallest window wins
    // when the two conflict: on a 600x300 display, 1280x720 opens as 640x360. A side that is
    // missing, 0 or negative discards the other too, so 1000 with no height opens as 1280x720, not
    // 1000x720.
    for (const Case& c : {
             Case{"nothing stored", {}, {}, display, {1280, 720}},
             Case{"a size", 1000, 600, display, {1000, 600}},
             Case{"a display that does not say", 3000, 2000, std::nullopt, {3000, 2000}},
             Case{"too small", 200, 100, display, {640, 360}},
             Case{"larger than the display", 4000, 3000, display, {1920, 1050}},
             Case{"a display smaller than the smallest window",
                  1280,
                  720,
                  Size{600, 300},
                  {640, 360}},
             Case{"one side only", 1000, {}, display, {1280, 720}},
             Case{"a side of 0", 0, 600, display, {1280, 720}},
             Case{"a negative side", 1000, -5, display, {1280, 720}},
         }) {
        SCOPED_TRACE(c.what);
        // An engine for each case, so that a side stored by one case cannot stand in for a side
        // the next leaves out.
        engine::Engine engine{engine::EngineSettings{}};
        auto& values = engine.service<store::KeyValueStore>();
        if (c.width) values.setInt(WindowPreferences::kWidthKey, *c.width);
        if (c.height) values.setInt(WindowPreferences::kHeightKey, *c.height);
        const Size opened = WindowPreferences(values).size(c.usable);
        EXPECT_EQ(opened.width, c.opened.width);
        EXPECT_EQ(opened.height, c.opened.height);
    }
    // The height is good, so only the text under the width key can cause the fallback: had it been
    // read as a number, the window would open 1000 wide.
    store().setString(WindowPreferences::kWidthKey, "1000");  // no number
    store().setInt(WindowPreferences::kHeightKey, 600);
    EXPECT_EQ(preferences_.size(display).width, 1280);
}

TEST_F(WindowPreferencesTest, SizeAndFullscreenAreSavedUnderKeysOfTheirOwn) {
    EXPECT_FALSE(preferences_.fullscreen());
    preferences_.saveFullscreen(true);
    preferences_.saveSize({900, 500});
    // Comes after a real size, so that the 900 and 500 read below show it wrote nothing over them.
    preferences_.saveSize({0, 0});  // a window with no size yet is not one to come back to
    EXPECT_TRUE(preferences_.fullscreen());
    // The keys are spelled out here instead of taken from the constants: renaming one would lose
    // what players have already stored, and this makes the test fail.
    EXPECT_EQ(store().getInt("window.fullscreen"), 1);
    EXPECT_EQ(store().getInt("window.width"), 900);
    EXPECT_EQ(store().getInt("window.height"), 500);
    store().setInt(WindowPreferences::kFullscreenKey, 7);  // any other number than 0 is on
    EXPECT_TRUE(preferences_.fullscreen());
    preferences_.saveFullscreen(false);
    EXPECT_FALSE(preferences_.fullscreen());
}

}  // namespace
