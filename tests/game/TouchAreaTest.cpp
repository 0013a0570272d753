// The touch area: its press flag follows the pointers pressed on it; its accessor finds it.
#include <gtest/gtest.h>

#include "game/vehicle/TouchArea.h"
#include "platform/ui/UiFixture.h"

namespace {

using game::TouchArea;

class TouchAreaTest : public ui_testing::UiFixture {
protected:
    TouchArea& area() {
        auto& root = canvas("Canvas").object();
        auto& rect = element(root, "Area", {600, 400});
        return rect.object().addComponent<TouchArea>();
    }
};

TEST_F(TouchAreaTest, PressedWhileAPointerIsHeldOnIt) {
    TouchArea& a = area();
    router().pointerDown(0, {640, 360});
    EXPECT_TRUE(a.ControlsPressed);
    router().pointerMove(0, {5, 5});  // dragged off: still its press
    EXPECT_TRUE(a.ControlsPressed);
    router().pointerUp(0, {5, 5});
    EXPECT_FALSE(a.ControlsPressed);
    router().pointerDown(1, {5, 5});  // outside the area
    EXPECT_FALSE(a.ControlsPressed);
}

TEST_F(TouchAreaTest, InstanceIsTheFirstLiveAreaAndNoneWithoutOne) {
    EXPECT_EQ(TouchArea::Instance(), nullptr);
    TouchArea& first = area();
    auto& second = object("Other").addComponent<TouchArea>();
    EXPECT_EQ(TouchArea::Instance(), &first);
    engine_.destroy(first.object());
    EXPECT_EQ(TouchArea::Instance(), &second);
}

}  // namespace
