// What a player sees, as the runner reports it: the drawing camera, the player car's turn and
// lights, the rate prompt's stars and the steering wheel; on a small scene of its own and on the
// game's level scene, where key steps reach the car and the wheel as the window's keys do.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameSetUp.h"
#include "HeadlessRunner.h"
#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "physics/Rigidbody.h"
#include "vehicle/Vehicles.h"

namespace {

using json = nlohmann::json;

/// Sets its object's body turning at `rate`, radians per second about the world axes.
class Spinner : public engine::Component {
public:
    engine::Vec3 rate{0, 0, 0};
    void reflect(engine::FieldVisitor& v) override { v.field("rate", rate); }
    void onFirstFrame() override {
        if (auto* body = object().getComponent<physics::Rigidbody>())
            body->setAngularVelocity(rate);
    }
};

const std::vector<std::string> kViewKeys = {
    "camera.drawing",    "camera.fieldOfView",      "camera.position",
    "camera.euler",      "player.angularVelocity",  "player.euler",
    "CarLights.colours", "RatePopHandler.litStars", "SteeringWheel.angle"};

struct ViewRun {
    int code = -1;
    std::string err;
    std::vector<json> states;
    json value(std::size_t state, const std::string& key) const {
        return states.at(state).at("values").at(key);
    }
};

ViewRun run(const json& script, const app::RunnerOptions& options) {
    std::ostringstream out, err;
    ViewRun r;
    r.code = app::runHeadless(script.dump(), options, out, err);
    r.err = err.str();
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        const json parsed = json::parse(line);
        if (parsed.contains("state")) r.states.push_back(parsed["state"]);
    }
    return r;
}

/// The test content's scenes with the game installed, but the platform's rules for cars: the
/// game's would right a car without wheels, as in the air.
app::RunnerOptions fixtureOptions() {
    app::RunnerOptions options;
    options.contentDir = STUNTCAR_TEST_CONTENT_DIR;
    options.setUp = [](engine::Engine& e, engine::StateValues& values) {
        app::installEverything(e, values);
        e.service<vehicle::Vehicles>().setHooks(nullptr);
        e.registry().add<Spinner>("Spinner");
    };
    return options;
}

/// The game's own level `level` with car 1.
app::RunnerOptions levelOptions(int level) {
    app::RunnerOptions options;
    options.contentDir = STUNTCAR_CONTENT_DIR;
    options.setUp = app::installEverything;
    options.levelChoice = app::LevelChoice{level, 1};
    return options;
}

void expectNear(const json& actual, const std::vector<double>& expected, double tolerance) {
    ASSERT_TRUE(actual.is_array() && actual.size() == expected.size()) << actual;
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i].get<double>(), expected[i], tolerance) << actual;
}

const json kSnapshot = {{"snapshot", true}};

TEST(RunnerView, WithNothingLoadedEveryViewValueReadsNull) {
    const ViewRun r = run({{"scene", ""}}, fixtureOptions());
    ASSERT_EQ(r.code, 0) << r.err;
    for (const std::string& key : kViewKeys) EXPECT_TRUE(r.value(0, key).is_null()) << key;
}

TEST(RunnerView, TheCameraThatDrawsThePlayerCarsTurnAndLightsAndTheLitStars) {
    const ViewRun r = run({{"scene", "runner_view"},
                           {"steps",
                            {{{"frames", 1}},
                             kSnapshot,
                             {{"call", "RatePopHandler.Open"}},
                             {{"call", "RatePopHandler.StarClick"}, {"args", {3}}},
                             {{"seconds", 1}},
                             kSnapshot,
                             {{"call", "RatePopHandler.Close"}},
                             {{"frames", 1}}}}},
                          fixtureOptions());
    ASSERT_EQ(r.code, 0) << r.err;
    // The highest depth among the cameras shown; world position, local turn.
    EXPECT_EQ(r.value(0, "camera.drawing"), "Rig/Eye");
    EXPECT_EQ(r.value(0, "camera.fieldOfView"), 50.0);
    expectNear(r.value(0, "camera.position"), {-5, 10, 0}, 1e-4);
    expectNear(r.value(0, "camera.euler"), {10, 0, 0}, 1e-3);
    // Brake lights first, each sprite's own colour, whether shown or not.
    EXPECT_EQ(r.value(0, "CarLights.colours"),
              json({{1.0, 0.0, 0.0}, {0.5, 0.0, 0.0}, {1.0, 1.0, 0.75}, {0.0, 0.0, 1.0}}));
    EXPECT_EQ(r.value(0, "RatePopHandler.litStars"), 0);  // the prompt is hidden
    EXPECT_EQ(r.value(1, "RatePopHandler.litStars"), 3);
    EXPECT_EQ(r.value(2, "RatePopHandler.litStars"), 0);
    // One radian a second about the world's up: fifty fixed steps turn it by about 57.3 degrees.
    expectNear(r.value(1, "player.angularVelocity"), {0, 1, 0}, 1e-3);
    expectNear(r.value(1, "player.euler"), {0, 180.0 / M_PI, 0}, 0.05);
}

TEST(RunnerView, KeyStepsTurnTheShownSteeringWheelAndHoldTheGasOfTheLevel) {
    const json steps = {
        {{"store", {{"controlType", 1}}}},  // the steering wheel, not the arrow buttons
        {{"frames", 1}},
        kSnapshot,
        {{"seconds", 7.5}},
        kSnapshot,
        {{"key", {{"right", true}}}},
        {{"frames", 1}},
        kSnapshot,
        {{"key", {{"right", false}}}},
        {{"key", {{"up", true}}}},
        {{"frames", 1}},
        kSnapshot,
        {{"seconds", 1}},
    };
    const ViewRun r = run({{"steps", steps}}, levelOptions(2));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.value(0, "camera.drawing"), "IntroCamera");
    EXPECT_TRUE(r.value(0, "SteeringWheel.angle").is_null());  // hidden until the level starts
    EXPECT_EQ(r.value(1, "camera.drawing"), "MainCamera");
    EXPECT_EQ(r.value(1, "SteeringWheel.angle"), 0.0);
    EXPECT_EQ(r.value(2, "SteeringWheel.angle"), 180.0);  // full lock to the right
    // Let go, it springs back at 540 degrees a second.
    EXPECT_EQ(r.value(3, "SteeringWheel.angle"), 171.0);
    EXPECT_GT(r.value(4, "player.velocity")[2].get<double>(), 5.0);
    EXPECT_EQ(r.value(4, "CarLights.colours").size(), 4u);
}

}  // namespace
