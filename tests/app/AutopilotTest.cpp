// The autopilot: it takes the test car along a route on flat ground through every input source
// a player may use, slows for sharp corners and speed limits, and owns the car's inputs while
// autodrive is on.
#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Autopilot.h"
#include "HeadlessRunner.h"
#include "game/play/AutopilotRoute.h"
#include "platform/vehicle/VehicleFixture.h"

namespace {

using vehicle::ControllerType;
using vehicle::SteeringMode;

/// Runs the autopilot in each frame's input step, as the runner does.
class Pilot : public engine::EngineSystem {
public:
    Pilot(engine::Engine& engine, game::AutopilotRoute& route, vehicle::VehicleController& car)
        : autopilot_(engine), route_(route), car_(car) {}
    void input() override { autopilot_.follow(route_, car_); }
    std::size_t nextPoint() const { return autopilot_.nextPoint(); }

private:
    app::Autopilot autopilot_;
    game::AutopilotRoute& route_;
    vehicle::VehicleController& car_;
};

/// What happened on one drive along a route.
struct Drive {
    /// Closest the car came to each waypoint, metres.
    std::vector<float> closest;
    /// The waypoints in the order the autopilot headed for them, from its first frame on.
    std::vector<std::size_t> order;
    /// Speed when the autopilot moved on from each waypoint.
    std::vector<float> speedAtPass;
    float topSpeed = 0.0f;
    float leastUpright = 1.0f;
    bool finished = false;
};

class AutopilotTest : public vehicle_test::VehicleFixture {
protected:
    game::AutopilotRoute& route(std::vector<engine::Vec3> points, std::vector<float> speeds = {}) {
        engine::SceneObject& holder = object("Route");
        auto& r = holder.addComponent<game::AutopilotRoute>();
        r.points = std::move(points);
        r.speeds = std::move(speeds);
        return r;
    }

    void useControls(ControllerType type, SteeringMode steering) {
        if (type == ControllerType::Mobile) engine_.instantiatePrefab("vehicle/controls");
        vehicles().setControllerType(type);
        vehicles().settings().mobileSteeringMode = steering;
    }

    /// Drives until every waypoint is passed or `seconds` are up; `meanwhile` runs after each
    /// frame.
    Drive drive(game::AutopilotRoute& r, vehicle::VehicleController& car, double seconds,
                const std::function<void(std::size_t nextPoint)>& meanwhile = {}) {
        Pilot pilot(engine_, r, car);
        engine_.addSystem(pilot);
        Drive d;
        d.closest.assign(r.points.size(), 1e9f);
        const int limit = static_cast<int>(std::lround(seconds * vehicle_test::kStepsPerSecond));
        for (int n = 0; n < limit && pilot.nextPoint() < r.points.size(); ++n) {
            steps(1);
            for (std::size_t i = 0; i < r.points.size(); ++i)
                d.closest[i] = std::min(d.closest[i], glm::length(position(car) - r.worldPoint(i)));
            if (d.order.empty() || pilot.nextPoint() != d.order.back()) {
                if (!d.order.empty()) d.speedAtPass.push_back(speed(car));
                d.order.push_back(pilot.nextPoint());
            }
            d.topSpeed = std::max(d.topSpeed, speed(car));
            d.leastUpright = std::min(d.leastUpright, uprightness(car));
            if (meanwhile) meanwhile(pilot.nextPoint());
        }
        d.finished = pilot.nextPoint() == r.points.size();
        engine_.removeSystem(pilot);
        return d;
    }
};

/// A winding course on the flat: a straight, a sweeping left, a right-angle right, a slalom.
std::vector<engine::Vec3> windingCourse() {
    return {{0, 0, 40},    {-10, 0, 70},  {-35, 0, 85},  {-60, 0, 85}, {-60, 0, 120},
            {-50, 0, 140}, {-60, 0, 160}, {-50, 0, 180}, {-50, 0, 210}};
}

struct Steering {
    const char* name;
    ControllerType type;
    SteeringMode mode;
};

class EachWayOfSteering : public AutopilotTest, public ::testing::WithParamInterface<Steering> {};

TEST_P(EachWayOfSteering, PassesEveryWaypointInOrder) {
    useControls(GetParam().type, GetParam().mode);
    vehicle::VehicleController& car = carOnGround();
    game::AutopilotRoute& course = route(windingCourse());
    const Drive d = drive(course, car, 40.0);
    ASSERT_TRUE(d.finished);
    std::vector<std::size_t> expected(course.points.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = i;
    EXPECT_EQ(d.order, expected);
    for (std::size_t i = 0; i < d.closest.size(); ++i)
        EXPECT_LT(d.closest[i], app::Autopilot::kPassRadius) << "waypoint " << i;
    EXPECT_GT(d.leastUpright, 0.9f);
    EXPECT_GT(d.topSpeed, 15.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Autopilot, EachWayOfSteering,
    ::testing::Values(Steering{"Keys", ControllerType::Keyboard, SteeringMode::Buttons},
                      Steering{"ArrowButtons", ControllerType::Mobile, SteeringMode::Buttons},
                      Steering{"SteeringWheel", ControllerType::Mobile, SteeringMode::Wheel}),
    [](const ::testing::TestParamInfo<Steering>& param) { return std::string(param.param.name); });

TEST_F(AutopilotTest, SlowsDownForAHairpinAndForASpeedLimit) {
    vehicle::VehicleController& car = carOnGround();
    // A long straight into a hairpin, then a point to pass at no more than 8 m/s.
    game::AutopilotRoute& course =
        route({{0, 0, 150}, {8, 0, 160}, {16, 0, 150}, {16, 0, 100}, {16, 0, 60}, {16, 0, 40}},
              {0, 0, 0, 0, 8, 0});
    const Drive d = drive(course, car, 40.0);
    ASSERT_TRUE(d.finished);
    EXPECT_GT(d.topSpeed, 22.0f);
    EXPECT_LT(d.speedAtPass[1], 12.0f);  // round the top of the hairpin
    EXPECT_LE(d.speedAtPass[4], 9.0f);
    EXPECT_GT(d.leastUpright, 0.9f);
    for (std::size_t i = 0; i < d.closest.size(); ++i)
        EXPECT_LT(d.closest[i], app::Autopilot::kPassRadius) << "waypoint " << i;
}

TEST_F(AutopilotTest, HeadsForTheFirstWaypointAheadWhenTheRouteBeginsBehindTheCar) {
    vehicle::VehicleController& car = carOnGround({0, 0.6f, 10});
    game::AutopilotRoute& course = route({{0, 0, 0}, {0, 0, 5}, {0, 0, 40}, {10, 0, 70}});
    const Drive d = drive(course, car, 20.0);
    ASSERT_TRUE(d.finished);
    // The first two lie behind it; it does not turn round for them.
    EXPECT_EQ(d.order, (std::vector<std::size_t>{2, 3, 4}));
    EXPECT_LT(d.closest[3], app::Autopilot::kPassRadius);
}

TEST_F(AutopilotTest, PutBackAtAnEarlierPointItTakesUpTheRouteFromThere) {
    vehicle::VehicleController& car = carOnGround();
    game::AutopilotRoute& course = route(windingCourse());
    bool putBack = false;
    const Drive d = drive(course, car, 60.0, [&](std::size_t next) {
        if (putBack || next < 6) return;
        // As the game puts the car back at a save point: moved, turned, at rest.
        putBack = true;
        car.transform().setPosition(course.worldPoint(1) + engine::Vec3{0, 0.6f, 0});
        car.transform().setRotation(engine::lookRotation(
            course.worldPoint(2) - course.worldPoint(1), engine::Vec3{0, 1, 0}));
        car.body()->setVelocity({});
        car.body()->setAngularVelocity({});
    });
    ASSERT_TRUE(putBack);
    ASSERT_TRUE(d.finished);
    const auto back = std::find(d.order.begin(), d.order.end(), 6);
    ASSERT_NE(back + 1, d.order.end());
    EXPECT_EQ(*(back + 1), 2u);  // waypoint 1 is where it stands
    EXPECT_TRUE(std::is_sorted(back + 1, d.order.end()));
    EXPECT_GT(d.leastUpright, 0.9f);
}

// --- the autodrive step of the runner

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

Outcome runScript(const nlohmann::json& script) {
    app::RunnerOptions options;
    options.contentDir = STUNTCAR_TEST_CONTENT_DIR;
    std::ostringstream out;
    std::ostringstream err;
    const int code = app::runHeadless(script.dump(), options, out, err);
    return {code, out.str(), err.str()};
}

TEST(Autodrive, ADriveStepWhileTheAutopilotHasTheCarIsABadScript) {
    using nlohmann::json;
    const json drive = {{"drive", {{"gas", 1}}}};
    const Outcome on =
        runScript({{"scene", ""},
                   {"steps", {{{"autodrive", true}}, {{"frames", 2}}, drive, {{"frames", 1}}}}});
    EXPECT_EQ(on.code, app::kBadScript);
    EXPECT_THAT(on.err, ::testing::HasSubstr("step 3 (drive): the autopilot is driving"));
    // The run had started: it still ends with its state line.
    EXPECT_THAT(on.out, ::testing::HasSubstr(R"("state": )"));

    const Outcome off = runScript({{"scene", ""},
                                   {"steps",
                                    {{{"autodrive", true}},
                                     {{"frames", 1}},
                                     {{"autodrive", false}},
                                     drive,
                                     {{"frames", 1}}}}});
    EXPECT_EQ(off.code, app::kRanToEnd) << off.err;

    const Outcome malformed = runScript({{"scene", ""}, {"steps", {{{"autodrive", "yes"}}}}});
    EXPECT_EQ(malformed.code, app::kBadScript);
    EXPECT_THAT(malformed.err, ::testing::HasSubstr("autodrive must be true or false"));
}

}  // namespace
