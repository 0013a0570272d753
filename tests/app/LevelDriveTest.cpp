// One level with the autopilot at the wheel: how it ends, and the rule that calls a car stuck.
// The levels are small ones of the test content (scenes/autopilot_levels.json): an open road to
// the finish, the same road blocked by a wall, a road with a save point and a hazard, a level
// without a route.
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LevelDrive.h"
#include "StuckWatch.h"

namespace {

using Pedals = app::Autopilot::Pedals;

/// Seconds of game time from the scene's start to the level's start: the intro tour.
constexpr double kIntro = 6.9;

app::LevelOutcome drive(int level, Pedals pedals, double timeLimit) {
    app::DriveOptions options;
    options.timeLimit = timeLimit;
    options.pedals = pedals;
    options.scene = "autopilot_levels";
    return app::driveLevel(STUNTCAR_TEST_CONTENT_DIR, level, 1, options);
}

struct Case {
    const char* name;
    int level;
    Pedals pedals;
    double timeLimit;
    const char* outcome;
    /// The outcome comes before this much game time.
    double before;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class HowALevelEnds : public ::testing::TestWithParam<Case> {};

TEST_P(HowALevelEnds, WithTheOutcomeAndNoLater) {
    const Case& c = GetParam();
    const app::LevelOutcome run = drive(c.level, c.pedals, c.timeLimit);
    EXPECT_EQ(run.outcome, c.outcome);
    EXPECT_LT(run.seconds, c.before);
    EXPECT_EQ(run.position.has_value(), run.outcome == "stuck");
}

INSTANTIATE_TEST_SUITE_P(
    LevelDrive, HowALevelEnds,
    ::testing::Values(
        // The open road: done well before the limit, with either pedals.
        Case{"Complete", 1, Pedals::Planned, 120, "complete", 30},
        Case{"CompleteAtFullGas", 1, Pedals::FullGas, 120, "complete", 30},
        // Still on its way when time runs out: timed out, not stuck.
        Case{"StillMoving", 1, Pedals::FullGas, kIntro + 6, "timed out", kIntro + 6.1},
        // The car hits the hazard past the save point and stands there while the continue
        // offer runs out (7 s, longer than the stuck rule's 5 s): the level fails.
        Case{"FailedAfterTheOffer", 3, Pedals::FullGas, 120, "failed", 30},
        Case{"NoRoute", 4, Pedals::Planned, 120, "no route", kIntro + 0.1},
        Case{"NoLevel", 5, Pedals::Planned, 120, "no level", 1}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(LevelDrive, ACarPushingAgainstAWallIsStuckThereFiveSecondsAfterItStopped) {
    for (const Pedals pedals : {Pedals::Planned, Pedals::FullGas}) {
        const app::LevelOutcome run = drive(2, pedals, 120);
        ASSERT_EQ(run.outcome, "stuck");
        ASSERT_TRUE(run.position.has_value());
        // The wall's near face is at z = 59.5; the car's nose is 2.1 m ahead of its centre.
        EXPECT_NEAR(run.position->z, 57.4f, 0.5f);
        EXPECT_NEAR(run.position->x, 0.0f, 1.0f);
        // It reaches the wall about 4 s after the start and the run ends 5 s later.
        EXPECT_GT(run.seconds, kIntro + app::StuckWatch::kSeconds + 2);
        EXPECT_LT(run.seconds, kIntro + app::StuckWatch::kSeconds + 6);
    }
}

// --- the rule, on made-up tracks of one observation per 1/60 s

struct Sample {
    double time;
    engine::Vec3 position;
    bool running;
};

/// The game time at which the watch first says stuck; negative when it never does.
double stuckAt(const std::vector<Sample>& track) {
    app::StuckWatch watch;
    for (const Sample& s : track)
        if (watch.observe(s.time, s.position, s.running)) return s.time;
    return -1.0;
}

/// `seconds` of observations from `from`, the car at `at(t)` for t the time since `from`.
template <class Where>
std::vector<Sample> track(double from, double seconds, bool running, Where at) {
    std::vector<Sample> samples;
    for (int i = 0; i * (1.0 / 60.0) <= seconds + 1e-9; ++i) {
        const double t = i / 60.0;
        samples.push_back({from + t, at(t), running});
    }
    return samples;
}

std::vector<Sample> operator+(std::vector<Sample> a, const std::vector<Sample>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(StuckWatch, CountsFiveSecondsNearOneSpotWhileTheLevelRuns) {
    const auto still = [](double) { return engine::Vec3{3, 1, 120}; };
    // Rocking back and forth by a metre at speeds well over 0.5 m/s: at rest all the same.
    const auto rocking = [](double t) {
        return engine::Vec3{0, 1, 120 + static_cast<float>(std::sin(3.0 * t))};
    };
    const auto crawling = [](double t) { return engine::Vec3{0, 0, static_cast<float>(0.6 * t)}; };
    const auto creeping = [](double t) { return engine::Vec3{0, 0, static_cast<float>(0.4 * t)}; };

    EXPECT_NEAR(stuckAt(track(10, 8, true, still)), 15.0, 1e-9);
    EXPECT_NEAR(stuckAt(track(10, 8, true, rocking)), 15.0, 1e-9);
    EXPECT_NEAR(stuckAt(track(0, 8, true, creeping)), 5.0, 1e-9);
    EXPECT_LT(stuckAt(track(0, 60, true, crawling)), 0.0);
    // At rest while the level does not run (the intro, a fall being dealt with): no count.
    EXPECT_LT(stuckAt(track(0, 60, false, still)), 0.0);
    // A pause in the running starts the count afresh.
    EXPECT_NEAR(stuckAt(track(0, 4, true, still) + track(4.1, 1, false, still) +
                        track(5.2, 8, true, still)),
                10.2, 1e-9);
}

}  // namespace
