#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "animation/AnimationModule.h"
#include "animation/Animator.h"
#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "support/EngineFixture.h"
#include "support/RunInUpdate.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/UiModule.h"

namespace {

using testing_support::RunInUpdate;

using testing::ElementsAre;

constexpr double kFrame = 1.0 / 60.0;

/// What the clips' events call: each call is noted with the frame it ran in ("Take(7)@30").
class Probe : public engine::Component {
public:
    void Count() { note("Count"); }
    void Take(int n) { note("Take(" + std::to_string(n) + ")"); }
    void Say(std::string text) { note("Say(" + text + ")"); }
    void Flag(bool on) { note(on ? "Flag(true)" : "Flag(false)"); }
    void Hide() {
        note("Hide");
        object().setActive(false);
    }

    std::vector<std::string> calls;

private:
    void note(const std::string& what) {
        calls.push_back(what + "@" + std::to_string(engine().frameCount()));
    }
};

/// An engine with the UI and animators, and the test prefab "animation/animated": Root (a
/// Probe) > Fader (an Image and an Animator) > Panel > Star (a RectTransform and an Image),
/// Badge (hidden).
class AnimatorTest : public testing_support::EngineFixture {
protected:
    AnimatorTest() {
        ui::installUi(engine_);
        animation::installAnimation(engine_);
        engine_.registry()
            .add<Probe>("Probe")
            .operation("Count", &Probe::Count)
            .operation("Take", &Probe::Take)
            .operation("Say", &Probe::Say)
            .operation("Flag", &Probe::Flag)
            .operation("Hide", &Probe::Hide);
    }

    engine::SceneObject& animated() {
        root_ = &engine_.instantiatePrefab("animation/animated");
        return *root_;
    }
    engine::SceneObject& at(const char* path) const { return *root_->find(path); }
    animation::Animator& fader() const { return *at("Fader").getComponent<animation::Animator>(); }
    float alpha() const { return at("Fader").getComponent<ui::Image>()->color().a; }
    Probe& probe() const { return *root_->getComponent<Probe>(); }

    engine::SceneObject* root_ = nullptr;
};

TEST_F(AnimatorTest, TracksInterpolateAndTheLastFrameWritesTheEndValues) {
    animated();
    engine::SceneObject& star = at("Fader/Panel/Star");
    fader().SetTrigger("moves");

    frames(29);
    EXPECT_FALSE(at("Fader/Panel/Badge").activeSelf());
    frames(1);
    EXPECT_TRUE(at("Fader/Panel/Badge").activeSelf());
    const engine::Vec3 half = star.transform().localPosition();
    EXPECT_NEAR(half.x, 5.0f, 1e-4);
    EXPECT_NEAR(half.y, 10.0f, 1e-4);
    EXPECT_NEAR(half.z, 15.0f, 1e-4);
    EXPECT_NEAR(star.getComponent<ui::RectTransform>()->offset().x, -20.0f, 1e-4);
    EXPECT_NEAR(star.getComponent<ui::Image>()->color().g, 0.25f, 1e-5);

    frames(29);
    EXPECT_NE(star.transform().localPosition(), engine::Vec3(10, 20, 30));
    frames(1);
    EXPECT_EQ(star.transform().localPosition(), engine::Vec3(10, 20, 30));
    EXPECT_EQ(star.transform().localScale(), engine::Vec3(3, 0.5f, 2));
    EXPECT_EQ(star.getComponent<ui::RectTransform>()->offset(), engine::Vec2(-40, 8));
    EXPECT_EQ(star.getComponent<ui::Image>()->color(), (engine::Color{1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(fader().playing(), nullptr);

    // An ended clip writes no more.
    star.transform().setLocalPosition({0, 0, 0});
    frames(5);
    EXPECT_EQ(star.transform().localPosition(), engine::Vec3(0, 0, 0));
}

TEST_F(AnimatorTest, AClipTriggeredInAFrameIsFirstWrittenInTheNext) {
    animated();
    const ui::Image& star = *at("Fader/Panel/Star").getComponent<ui::Image>();
    object("Game").addComponent<RunInUpdate>([this] { fader().SetTrigger("moves"); });
    frames(1);
    EXPECT_EQ(star.color(), (engine::Color{1, 1, 1, 1}));
    frames(1);
    EXPECT_NEAR(star.color().a, 1.0f / 60.0f, 1e-5);
}

TEST_F(AnimatorTest, SetTriggerRestartsFromTheStartAndUnknownTriggersAreIgnored) {
    animated();
    fader().SetTrigger("fade");
    frames(1);
    EXPECT_NEAR(alpha(), 1.0f / 30.0f, 1e-5);  // written from the frame after the trigger
    frames(29);
    EXPECT_NEAR(alpha(), 1.0f, 1e-5);

    fader().SetTrigger("fade");
    frames(6);
    EXPECT_NEAR(alpha(), 0.2f, 1e-5);

    fader().SetTrigger("no such trigger");
    frames(6);
    EXPECT_NEAR(alpha(), 0.4f, 1e-5);
    EXPECT_TRUE(lines_.empty());
}

struct EventTiming {
    const char* name;
    double frameTime;
    double timeScale;
    std::vector<std::string> calls;
};

void PrintTo(const EventTiming& timing, std::ostream* out) {
    *out << timing.name;
}

class AnimatorEventTest : public AnimatorTest, public testing::WithParamInterface<EventTiming> {};

TEST_P(AnimatorEventTest, EventsFireOnceEachWhenTheirGameTimeIsReached) {
    // A live Probe elsewhere is passed over for the one above the animator.
    Probe& elsewhere = object("Elsewhere").addComponent<Probe>();
    animated();
    engine_.setTimeScale(GetParam().timeScale);
    fader().SetTrigger("events");
    frames(200, GetParam().frameTime);
    EXPECT_EQ(probe().calls, GetParam().calls);
    EXPECT_TRUE(elsewhere.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Timings, AnimatorEventTest,
    testing::Values(
        // Events at 0.25, 0.5, 0.5 and 1 s; the two at 0.5 s in file order.
        EventTiming{
            "Normal", kFrame, 1.0, {"Count@15", "Take(7)@30", "Say(hi)@30", "Flag(true)@60"}},
        // Slow motion stretches them over twice the frames.
        EventTiming{
            "SlowMotion", kFrame, 0.5, {"Count@30", "Take(7)@60", "Say(hi)@60", "Flag(true)@120"}},
        // Long frames fire what they pass in time order, the clip's end in the frame past it.
        EventTiming{"LongFrames", 0.3, 1.0, {"Count@1", "Take(7)@2", "Say(hi)@2", "Flag(true)@4"}}),
    [](const testing::TestParamInfo<EventTiming>& timing) {
        return std::string(timing.param.name);
    });

TEST_F(AnimatorTest, NothingAdvancesWhileTheTimeScaleIsZero) {
    animated();
    fader().SetTrigger("events");
    frames(10);
    engine_.setTimeScale(0.0);
    frames(100);
    EXPECT_TRUE(probe().calls.empty());
    engine_.setTimeScale(1.0);
    frames(5);
    EXPECT_THAT(probe().calls, ElementsAre("Count@115"));
}

TEST_F(AnimatorTest, AnEventThatCannotRunLogsOneLineAndThePlayGoesOn) {
    animated();
    fader().SetTrigger("unknown");
    frames(40);
    EXPECT_THAT(lines_,
                ElementsAre("animator Root/Fader: event GameController.AddStarAnim of "
                            "animation/unknown.json: no such operation",
                            "animator Root/Fader: event Probe.Take of animation/unknown.json: "
                            "expected an integer, got a text"));
    EXPECT_THAT(probe().calls, ElementsAre("Count@18"));
}

TEST_F(AnimatorTest, HidingTheObjectStopsTheClipAtOnce) {
    animated();
    // An event hides the animator's object: the event due with it is not fired.
    fader().SetTrigger("hide");
    frames(12);
    EXPECT_FALSE(root_->activeSelf());
    EXPECT_EQ(fader().playing(), nullptr);
    const float stoppedAt = alpha();

    root_->setActive(true);
    frames(60);
    EXPECT_THAT(probe().calls, ElementsAre("Hide@12"));
    EXPECT_EQ(alpha(), stoppedAt);

    // Its own track hides it, before the tracks after it are written.
    fader().SetTrigger("vanish");
    frames(48);
    EXPECT_FALSE(at("Fader").activeSelf());
    EXPECT_EQ(fader().playing(), nullptr);
    EXPECT_NEAR(alpha(), 47.0f / 60.0f, 1e-5);
}

TEST_F(AnimatorTest, TheDefaultClipPlaysEachTimeTheObjectIsShown) {
    // No Probe above this animator: its events go to the first live one.
    Probe& target = object("Target").addComponent<Probe>();
    engine::SceneObject& lonely = engine_.instantiatePrefab("animation/lonely");
    frames(60);
    EXPECT_THAT(target.calls, ElementsAre("Count@15", "Take(7)@30", "Say(hi)@30", "Flag(true)@60"));

    lonely.setActive(false);
    lonely.setActive(true);
    frames(15);
    EXPECT_EQ(target.calls.back(), "Count@75");
}

}  // namespace
