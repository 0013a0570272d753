// Moving obstacles: moves, spins and swings, pulses, and the aeroplane's flight.
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "LevelObjectsFixture.h"
#include "game/levelobjects/AeroplaneTrigger.h"
#include "game/levelobjects/RotateObject.h"
#include "game/levelobjects/ScaleObj.h"
#include "game/levelobjects/moveObj.h"

namespace {

using engine::Vec3;
using levelobjects_test::kFrame;
using levelobjects_test::LevelObjectsFixture;

class Obstacles : public LevelObjectsFixture {};

struct MoveCase {
    const char* name;
    std::function<void(game::moveObj&)> setUp;
    /// Local positions after that many frames following the request frame.
    std::vector<std::pair<int, Vec3>> path;
};

void PrintTo(const MoveCase& c, std::ostream* out) {
    *out << c.name;
}

class MoveModes : public Obstacles, public testing::WithParamInterface<MoveCase> {};

TEST_P(MoveModes, MovesAsItsFieldsSay) {
    engine::SceneObject& platform = object("Platform");
    platform.transform().setLocalPosition({0, 5, 0});
    GetParam().setUp(platform.addComponent<game::moveObj>());
    frames(1);  // the first frame makes the request

    int done = 0;
    for (const auto& [frame, expected] : GetParam().path) {
        frames(frame - done);
        done = frame;
        SCOPED_TRACE("frame " + std::to_string(frame));
        expectNear(platform.transform().localPosition(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, MoveModes,
    testing::Values(
        // One linear move by the offset, at once and once, whatever the other fields say.
        MoveCase{"FromPos",
                 [](game::moveObj& m) {
                     m.FromPos = true;
                     m.PosOffset = {1, 2, 3};
                     m.ypos = 4;
                     m.m_delay = 5;
                     m.Eastyp = tween::Ease::OutBack;
                     m.Looptyp = tween::LoopMode::Loop;
                 },
                 {{30, {0.5f, 6, 1.5f}}, {60, {1, 7, 3}}, {180, {1, 7, 3}}}},
        // Up by ypos after the delay, and back (ping-pong); PosOffset is not used.
        MoveCase{"Height",
                 [](game::moveObj& m) {
                     m.ypos = 2;
                     m.PosOffset = {9, 9, 9};
                     m.m_delay = 0.5f;
                 },
                 {{30, {0, 5, 0}}, {60, {0, 6, 0}}, {90, {0, 7, 0}}, {150, {0, 5, 0}}}},
        // With no height, PosOffset is the target local position itself.
        MoveCase{"Absolute",
                 [](game::moveObj& m) {
                     m.PosOffset = {0, 0, 3};
                     m.Looptyp = tween::LoopMode::None;
                     m.Eastyp = tween::Ease::OutQuad;
                 },
                 {{30, {0, 1.25f, 2.25f}}, {60, {0, 0, 3}}, {120, {0, 0, 3}}}}),
    [](const testing::TestParamInfo<MoveCase>& c) { return std::string(c.param.name); });

struct RotateCase {
    const char* name;
    bool pingpong;
    float delay;
    /// Spinning (MakeRun) and swinging (a tween runs) before and after 1 s.
    bool spinsBefore, swingsBefore, spinsAfter, swingsAfter;
};

void PrintTo(const RotateCase& c, std::ostream* out) {
    *out << c.name;
}

class RotateStarts : public Obstacles, public testing::WithParamInterface<RotateCase> {};

TEST_P(RotateStarts, SpinAndSwingStartAsTheDelaySays) {
    const RotateCase& c = GetParam();
    // Set up while hidden: the delay is read when the component is created.
    engine::SceneObject& blade = object("Blade");
    blade.setActive(false);
    auto& rotate = blade.addComponent<game::RotateObject>();
    rotate.pingpong = c.pingpong;
    rotate.m_delay = c.delay;
    rotate.RotateOffset = {0, 30, 0};
    blade.setActive(true);

    frames(30);
    EXPECT_EQ(rotate.MakeRun, c.spinsBefore);
    EXPECT_EQ(tweens().isTweening(blade), c.swingsBefore);
    frames(60);
    EXPECT_EQ(rotate.MakeRun, c.spinsAfter);
    EXPECT_EQ(tweens().isTweening(blade), c.swingsAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Delays, RotateStarts,
    testing::Values(
        // With no delay a ping-pong object both spins and swings.
        RotateCase{"PingPongNoDelay", true, 0.0f, true, true, true, true},
        RotateCase{"PingPongNegativeDelay", true, -1.0f, true, true, true, true},
        // With a delay it only swings, once the delay is over.
        RotateCase{"PingPongDelayed", true, 1.0f, false, false, false, true},
        RotateCase{"SpinNoDelay", false, 0.0f, true, false, true, false},
        RotateCase{"SpinDelayed", false, 1.0f, false, false, true, false}),
    [](const testing::TestParamInfo<RotateCase>& c) { return std::string(c.param.name); });

TEST_F(Obstacles, TheSpinStartsAtRestAndSpeedsUpAboutTheObjectsOwnAxes) {
    engine::SceneObject& blade = object("Blade");
    blade.transform().setLocalEulerAngles({90, 0, 0});
    const Vec3 up = blade.transform().up();
    auto& rotate = blade.addComponent<game::RotateObject>();
    rotate.RotateOffset = {0, 6, 0};

    // The turn per frame closes a sixtieth of its gap to 6 degrees each frame: 0.1, then
    // 0.1 + 5.9 / 60, ...
    const float first = 0.1f;
    const float second = first + (6.0f - first) / 60.0f;
    frames(1);
    const engine::Quat before = blade.transform().rotation();
    frames(1);
    const engine::Quat after = blade.transform().rotation();
    frames(1);
    const engine::Quat last = blade.transform().rotation();
    EXPECT_NEAR(glm::degrees(glm::angle(after * glm::inverse(before))), second, 1e-3);
    EXPECT_NEAR(glm::degrees(glm::angle(last * glm::inverse(after))),
                second + (6.0f - second) / 60.0f, 1e-3);
    // About its own up axis, which stays where it was.
    expectNear(blade.transform().up(), up);
}

TEST_F(Obstacles, ScaleObjPulsesXAndYAndLeavesZ) {
    engine::SceneObject& block = object("Block");
    block.transform().setLocalScale({1, 1, 3});
    auto& pulse = block.addComponent<game::ScaleObj>();
    pulse.KeyValue = {2, 0.5f, 9};

    frames(1);
    expectNear(block.transform().localScale(), {2, 0.5f, 3});
    frames(30);
    expectNear(block.transform().localScale(), {1.5f, 0.75f, 3});
    frames(30);
    expectNear(block.transform().localScale(), {1, 1, 3});
    frames(60);
    expectNear(block.transform().localScale(), {2, 0.5f, 3});
}

class Aeroplane : public Obstacles {
protected:
    Aeroplane() {
        // The plane hangs under a moved parent: the flight is in world space.
        engine::SceneObject& hangar = object("Hangar");
        hangar.transform().setPosition({5, 0, 0});
        plane = &engine_.createObject("Plane", &hangar);
        goal = &object("Goal");
        goal->transform().setPosition({10, 20, 30});
        goal->transform().setEulerAngles({0, 90, 0});
        auto& t = trigger("Volume", {100, 0, 0}).addComponent<game::AeroplaneTrigger>();
        t.movableObj = plane;
        t.initPos = goal;
        flight = &t;
    }

    engine::SceneObject* plane = nullptr;
    engine::SceneObject* goal = nullptr;
    game::AeroplaneTrigger* flight = nullptr;
};

TEST_F(Aeroplane, OnlyThePlayerStartsTheFlight) {
    for (const char* tag : {"Untagged", "Obstacle", "player"}) {
        flight->onTriggerEnter(collider(tag));
        EXPECT_FALSE(tweens().isTweening(*plane)) << tag;
    }
    flight->onTriggerEnter(collider("Player"));
    frames(61);
    expectNear(plane->transform().position(), {10, 20, 30});
    EXPECT_NEAR(std::abs(glm::dot(plane->transform().rotation(), goal->transform().rotation())),
                1.0f, 1e-5f);
}

TEST_F(Aeroplane, EveryEntryFliesAgain) {
    engine::Component& car = collider("Player");
    flight->onTriggerEnter(car);
    frames(61);
    plane->transform().setPosition({0, 0, 0});

    flight->onTriggerEnter(car);
    frames(30);
    expectNear(plane->transform().position(), {5, 10, 15});
    frames(30);
    expectNear(plane->transform().position(), {10, 20, 30});
}

}  // namespace
