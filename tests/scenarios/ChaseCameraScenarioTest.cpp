// The chase camera in the game's own loops, driven by the autopilot: all the way round it stays
// on the car's side of the track (inside the loop, never behind the loop's underside) and out
// of the car's body.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ScenarioRun.h"
#include "engine/Math.h"

namespace {

using json = nlohmann::json;

engine::Vec3 vec(const json& v) {
    return {v.at(0), v.at(1), v.at(2)};
}

/// The first car's solid boxes together, in its own space (body and cabin).
bool insideCarOne(engine::Vec3 p) {
    return std::abs(p.x) < 0.9f && p.y > 0.05f && p.y < 1.15f && std::abs(p.z) < 2.1f;
}

TEST(ChaseCamera, StaysOnTheTrackSideOfTheLoopAndOutOfTheCar) {
    for (const int level : {6, 12}) {
        SCOPED_TRACE(::testing::Message() << "level " << level);
        json steps = json::array({{{"autodrive", true}}});
        for (int i = 0; i < 250; ++i) {
            steps.push_back({{"seconds", 0.1}});
            steps.push_back({{"snapshot", true}});
        }
        const scenario::ScenarioRun run = scenario::runLevel(level, 1, steps);
        ASSERT_EQ(run.code, 0) << run.error;
        int upsideDown = 0;
        for (std::size_t i = 0; i + 1 < run.states.size(); ++i) {
            if (run.value(i, "GameController.isLevelComplete") == true) break;
            if (run.value(i, "camera.drawing") != "MainCamera") continue;
            const engine::Vec3 car = vec(run.value(i, "player.position"));
            const engine::Quat turn = engine::quatFromEuler(vec(run.value(i, "player.euler")));
            const engine::Vec3 camera = vec(run.value(i, "camera.position"));
            const engine::Vec3 seen = glm::inverse(turn) * (camera - car);
            EXPECT_FALSE(insideCarOne(seen)) << "at " << run.states[i].at("time");
            const engine::Vec3 up = turn * engine::Vec3{0, 1, 0};
            if (up.y > 0.0f || run.value(i, "player.isInAir") == true) continue;
            ++upsideDown;
            EXPECT_GT(glm::dot(camera - car, up), 1.0f) << "at " << run.states[i].at("time");
        }
        EXPECT_GE(upsideDown, 3) << "the car went over the top of the loop";
    }
}

}  // namespace
