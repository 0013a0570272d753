// The window loop's frame cap: the display's refresh rate (60 when it does not say) whatever
// the frame-rate target, the target when it is lower, and no wait of its own while vsync paces.
#include <gtest/gtest.h>

#include "render/FrameCap.h"

namespace {

TEST(FrameCap, HoldsFramesToTheDisplayOrALowerTarget) {
    struct Case {
        const char* what;
        int target;
        int refreshRate;
        bool vsync;
        double seconds;
    };
    const Case cases[] = {
        {"the menu's target of 300 on a 60 Hz display", 300, 60, false, 1.0 / 60},
        {"a fast display caps a high target at its own rate", 300, 144, false, 1.0 / 144},
        {"no target, display rate unknown", 0, 0, false, 1.0 / 60},
        {"a negative rate counts as unknown", 300, -1, false, 1.0 / 60},
        {"a target below the display's rate holds", 30, 60, false, 1.0 / 30},
        {"vsync paces a target at or above the display's rate", 300, 60, true, 0.0},
        {"vsync with no target", 0, 75, true, 0.0},
        {"vsync still leaves a lower target to the loop", 30, 60, true, 1.0 / 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(render::FrameCap::minimumFrameSeconds(c.target, c.refreshRate, c.vsync),
                         c.seconds);
    }
}

}  // namespace
