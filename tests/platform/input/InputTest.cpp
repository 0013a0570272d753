// Touches across frames, the pointer, keys, and touches reaching the UI like real ones.
#include <vector>

#include <gtest/gtest.h>

#include "input/Input.h"
#include "platform/ui/UiFixture.h"

namespace {

using input::Input;
using input::TouchPhase;
using input::TouchUpdate;

// Drives the touch service through whole engine frames and checks what it then reports. A test
// hands its updates to frameWith, which parks them in pending_ and runs one frame; the Feeder
// system applies them during that frame's input step, and the test reads the touches, pointer or
// button presses afterwards. Keys skip this path and are set directly on the service.
class InputTest : public ui_testing::UiFixture {
protected:
    InputTest() : input_(engine_.service<Input>()) {}

    /// One frame whose input step reports `updates`.
    void frameWith(std::vector<TouchUpdate> updates) {
        pending_ = std::move(updates);
        frames(1);
    }

    const input::Touch* touch(int id) const {
        for (const auto& t : input_.touches())
            if (t.id == id) return &t;
        return nullptr;
    }

    Input& input_;
    std::vector<TouchUpdate> pending_;

private:
    /// Feeds the pending updates in the input step, after the input service aged the touches.
    class Feeder : public engine::EngineSystem {
    public:
        explicit Feeder(InputTest& test) : test_(test) {}
        void input() override {
            test_.input_.applyTouches(test_.pending_);
            // Keeps a later frame that is run without frameWith from applying the same updates
            // twice.
            test_.pending_.clear();
        }

    private:
        InputTest& test_;
    };
    Feeder feeder_{*this};

protected:
    void SetUp() override { engine_.addSystem(feeder_); }
    // engine_ belongs to the base fixture and outlives feeder_, so the system has to be taken out
    // before feeder_ is destroyed.
    void TearDown() override { engine_.removeSystem(feeder_); }
};

TEST_F(InputTest, TouchesStayDownUntilTheyEndAndAreGoneTheFrameAfter) {
    frameWith({{1, {100, 100}, TouchPhase::Began}});
    ASSERT_NE(touch(1), nullptr);
    EXPECT_EQ(touch(1)->phase, TouchPhase::Began);
    EXPECT_EQ(touch(1)->deltaPosition, engine::Vec2(0, 0));

    frameWith({});
    EXPECT_EQ(touch(1)->phase, TouchPhase::Stationary);

    frameWith({{1, {130, 90}, TouchPhase::Moved}});
    EXPECT_EQ(touch(1)->phase, TouchPhase::Moved);
    // The delta is measured from the last position: (130 - 100, 90 - 100) = (30, -10).
    EXPECT_EQ(touch(1)->deltaPosition, engine::Vec2(30, -10));

    frameWith({{1, {130, 90}, TouchPhase::Ended}});
    EXPECT_EQ(touch(1)->phase, TouchPhase::Ended);
    frameWith({});
    EXPECT_EQ(input_.touchCount(), 0u);
}

TEST_F(InputTest, PointerFollowsTheEarliestBegunTouch) {
    frameWith({{7, {10, 10}, TouchPhase::Began}});
    // Touch 3 has the lower id and comes first in the list, but 7 began a frame earlier, so the
    // pointer stays with 7.
    frameWith({{3, {500, 500}, TouchPhase::Began}, {7, {20, 20}, TouchPhase::Moved}});
    EXPECT_EQ(input_.pointerPosition(), engine::Vec2(20, 20));
    frameWith({{7, {20, 20}, TouchPhase::Ended}});
    frameWith({{3, {510, 505}, TouchPhase::Moved}});
    EXPECT_EQ(input_.pointerPosition(), engine::Vec2(510, 505));
    EXPECT_TRUE(input_.pointerHeld());
}

TEST_F(InputTest, TouchesPressTheUiLikeRealOnes) {
    auto& root = canvas("Canvas").object();
    int presses = 0;
    button(root, "Go", presses);  // 200 x 100 at the centre of 1280 x 720
    frameWith({{1, {640, 360}, TouchPhase::Began}});
    EXPECT_EQ(presses, 0);
    // The button spans x 540 to 740 and y 310 to 410, so a release that drifted to (645, 362)
    // still counts.
    frameWith({{1, {645, 362}, TouchPhase::Ended}});
    EXPECT_EQ(presses, 1);
    // Released away from the button: no press; canceled: no press.
    frameWith({{2, {640, 360}, TouchPhase::Began}});
    frameWith({{2, {10, 10}, TouchPhase::Ended}});
    frameWith({{3, {640, 360}, TouchPhase::Began}});
    frameWith({{3, {640, 360}, TouchPhase::Canceled}});
    EXPECT_EQ(presses, 1);
}

TEST_F(InputTest, KeysMakeAxes) {
    EXPECT_EQ(input_.axis("left", "right"), 0.0f);
    input_.setKey("right", true);
    EXPECT_EQ(input_.axis("left", "right"), 1.0f);
    input_.setKey("left", true);
    EXPECT_EQ(input_.axis("left", "right"), 0.0f);
    input_.setKey("right", false);
    // The axis is the second key minus the first: 0 - 1 = -1, and 1 - 1 = 0 with both held.
    EXPECT_EQ(input_.axis("left", "right"), -1.0f);
    EXPECT_TRUE(input_.key("left"));
}

}  // namespace
