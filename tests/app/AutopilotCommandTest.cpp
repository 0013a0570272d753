// The autopilot command: lists of levels and cars, the cars unlocked by a level, which runs
// pass in each mode, the order of the lines and the summary.
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AutopilotCommand.h"
#include "GameSetUp.h"
#include "HeadlessRunner.h"
#include "NumberList.h"
#include "RunSummary.h"
#include "UnlockedCars.h"

namespace {

using json = nlohmann::json;
using Numbers = std::optional<std::vector<int>>;

TEST(NumberList, ReadsNumbersRangesAndListsOfThem) {
    struct Row {
        const char* text;
        Numbers numbers;
    };
    const std::vector<Row> rows = {
        {"7", std::vector<int>{7}},
        {"1-4", std::vector<int>{1, 2, 3, 4}},
        {"1,3,5-7", std::vector<int>{1, 3, 5, 6, 7}},
        // Sorted, each once.
        {"9,2-3,3,1", std::vector<int>{1, 2, 3, 9}},
        {"4-4", std::vector<int>{4}},
        {"", std::nullopt},
        {"0", std::nullopt},
        {"3-1", std::nullopt},
        {"a-b", std::nullopt},
        {"1-", std::nullopt},
        {"-3", std::nullopt},
        {"1-2-3", std::nullopt},
        {"1,,2", std::nullopt},
        {"1,", std::nullopt},
        {" 1", std::nullopt},
        {"+1", std::nullopt},
        {"99999999999", std::nullopt},
        // More numbers than any run could want.
        {"1-2000000000", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(app::NumberList::parse(row.text), row.numbers) << row.text;
}

/// The cars the menu lets into a level with the levels up to `level` unlocked: for each car of
/// the garage, whether opening the level page with it chooses it.
std::vector<int> carsTheMenuLetsOut(int level) {
    json steps = json::array({{{"store", {{"qemlevels", level}}}}, {{"frames", 1}}});
    for (int car = 1; car <= 10; ++car) {
        if (car > 1) steps.push_back({{"call", "lvlSelection.NextCar"}});
        steps.push_back({{"call", "lvlSelection.OpenLvlPage"}});
        steps.push_back({{"snapshot", true}});
    }
    app::RunnerOptions options;
    options.contentDir = STUNTCAR_CONTENT_DIR;
    options.setUp = app::installEverything;
    std::ostringstream out, err;
    const int code =
        app::runHeadless(json{{"scene", "menu"}, {"steps", steps}}.dump(), options, out, err);
    EXPECT_EQ(code, app::kRanToEnd) << err.str();
    std::vector<int> chosen;
    std::istringstream lines(out.str());
    int car = 0;
    for (std::string line; std::getline(lines, line) && car < 10;) {
        const json j = json::parse(line);
        if (!j.contains("state")) continue;
        ++car;
        if (j["state"]["values"]["lvlSelection.carNum"] == car) chosen.push_back(car);
    }
    return chosen;
}

TEST(UnlockedCars, AreTheCarsTheMenuLetsIntoTheLevel) {
    for (const int level : {1, 2, 3, 4, 5, 17, 18, 19, 180})
        EXPECT_EQ(app::unlockedCars(level), carsTheMenuLetsOut(level)) << "level " << level;
}

app::LevelOutcome run(int level, int car, const char* outcome, double seconds) {
    return {level, car, outcome, seconds, std::nullopt};
}

TEST(RunSummary, CountsOutcomesAndTimesEachWorldOfEighteenLevels) {
    app::RunSummary summary;
    summary.add(run(1, 1, "complete", 20));
    summary.add(run(1, 2, "failed", 5));
    summary.add(run(18, 1, "complete", 40));
    summary.add(run(18, 2, "stuck", 30));
    summary.add(run(19, 1, "complete", 60));
    const json line = json::parse(summary.line());
    EXPECT_EQ(line, json::parse(R"({"summary": {
        "runs": 5, "outcomes": {"complete": 3, "failed": 1, "stuck": 1}, "time": 155.0,
        "worlds": [
          {"world": 1, "levels": [1, 18], "runs": 4, "min": 5.0, "median": 25.0, "max": 40.0},
          {"world": 2, "levels": [19, 19], "runs": 1, "min": 60.0, "median": 60.0, "max": 60.0}]}})"));

    app::RunSummary oneLevel;
    oneLevel.add(run(7, 1, "complete", 20));
    oneLevel.add(run(7, 2, "timed out", 120));
    EXPECT_EQ(json::parse(oneLevel.line()),
              json::parse(R"({"summary": {"runs": 2, "outcomes": {"complete": 1,
                              "timed out": 1}, "time": 140.0}})"));
}

struct Command {
    int code;
    std::vector<json> lines;
};

/// The command over the small levels of the test content (see LevelDriveTest): 1 open,
/// 2 walled off, 3 failed after the continue offer; one car.
Command runCommand(std::vector<int> levels, std::vector<int> cars, app::Autopilot::Pedals pedals,
                   int repeat = 1) {
    app::AutopilotPlan plan;
    plan.repeat = repeat;
    plan.contentDir = STUNTCAR_TEST_CONTENT_DIR;
    plan.levels = std::move(levels);
    plan.cars = std::move(cars);
    plan.drive.pedals = pedals;
    plan.drive.timeLimit = 60;
    plan.drive.scene = "autopilot_levels";
    std::ostringstream out, err;
    Command c{app::runAutopilot(plan, out, err), {}};
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) c.lines.push_back(json::parse(line));
    return c;
}

TEST(AutopilotCommand, APlannedRunPassesWhenCompleteAFullGasOneUnlessStuckOrMissing) {
    using Pedals = app::Autopilot::Pedals;
    struct Row {
        std::vector<int> levels;
        std::vector<int> cars;
        Pedals pedals;
        int code;
    };
    const std::vector<Row> rows = {
        {{1}, {1}, Pedals::Planned, app::kRanToEnd},
        {{1, 3}, {1}, Pedals::Planned, app::kStepFailed},
        // Holding the gas may well end in a fall.
        {{1, 3}, {1}, Pedals::FullGas, app::kRanToEnd},
        {{1, 2}, {1}, Pedals::FullGas, app::kStepFailed},
        // There is no car 2.
        {{1}, {1, 2}, Pedals::FullGas, app::kStepFailed},
    };
    for (const Row& row : rows) {
        const Command c = runCommand(row.levels, row.cars, row.pedals);
        EXPECT_EQ(c.code, row.code) << c.lines.back().dump();
    }
}

TEST(AutopilotCommand, PrintsARunPerLevelAndCarInTurnThenTheSummary) {
    const Command c = runCommand({1, 2}, {1, 2}, app::Autopilot::Pedals::FullGas);
    ASSERT_EQ(c.lines.size(), 5u);
    const std::vector<std::vector<json>> expected = {
        {1, 1, "complete"}, {1, 2, "no level"}, {2, 1, "stuck"}, {2, 2, "no level"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(c.lines[i]["level"], expected[i][0]) << i;
        EXPECT_EQ(c.lines[i]["car"], expected[i][1]) << i;
        EXPECT_EQ(c.lines[i]["outcome"], expected[i][2]) << i;
    }
    // Where the car was found stuck, for the level's designer.
    EXPECT_EQ(c.lines[2]["position"].size(), 3u);
    EXPECT_FALSE(c.lines[0].contains("position"));
    EXPECT_EQ(c.lines[4]["summary"]["runs"], 4);
}

TEST(AutopilotCommand, ASoakRunDrivesTheWholeListAgainAndALaterPassEndsAsTheFirst) {
    const Command c = runCommand({1, 2}, {1}, app::Autopilot::Pedals::FullGas, 3);
    ASSERT_EQ(c.lines.size(), 7u);
    // What one run leaves behind in the process must not change the next pass.
    for (std::size_t i = 2; i < 6; ++i) EXPECT_EQ(c.lines[i], c.lines[i % 2]) << i;
    EXPECT_EQ(c.lines[0]["outcome"], "complete");
    EXPECT_EQ(c.lines[1]["outcome"], "stuck");
    EXPECT_EQ(c.lines[6]["summary"]["runs"], 6);
}

}  // namespace
