/*
 * Turns a plan into a flat list of level and car pairs, drives each pair and folds the outcomes
 * into one summary and one exit code. With a single job the runs happen in this process; otherwise
 * each outcome crosses from its worker as text, through encode and decode. Both ways end in the
 * same `report` closure, so lines, summary and verdict are made in one place.
 */
#include "AutopilotCommand.h"

#include <cstdio>
#include <memory>
#include <sstream>
#include <utility>

#include "HeadlessRunner.h"
#include "RunSummary.h"
#include "UnlockedCars.h"
#include "WorkerProcesses.h"

namespace app {

namespace {

bool fine(const LevelOutcome& run, Autopilot::Pedals pedals) {
    if (pedals == Autopilot::Pedals::Planned) return run.outcome == "complete";
    return run.outcome != "stuck" && run.outcome != "no route" && run.outcome != "no level";
}

/// A run as a worker process hands it back: every field, the time to the last bit.
std::string encode(const LevelOutcome& run) {
    char text[256];
    const engine::Vec3 at = run.position.value_or(engine::Vec3{0, 0, 0});
    // 17 significant digits bring a double back exactly, and 9 do so for a float. Without a
    // position the flag is 0 and the three zeros only fill their places.
    std::snprintf(text, sizeof text, "%d %d %.17g %d %.9g %.9g %.9g ", run.level, run.car,
                  run.seconds, run.position ? 1 : 0, at.x, at.y, at.z);
    // The outcome goes last because it may hold spaces, as "no route" does; decode takes the rest
    // of the line for it.
    return text + run.outcome;
}

std::optional<LevelOutcome> decode(const std::string& text) {
    std::istringstream in(text);
    LevelOutcome run;
    int placed = 0;
    engine::Vec3 at{0, 0, 0};
    in >> run.level >> run.car >> run.seconds >> placed >> at.x >> at.y >> at.z >> std::ws;
    // A missing number or an empty outcome gives no run at all, which the caller treats like a
    // worker that returned nothing.
    if (!in || !std::getline(in, run.outcome) || run.outcome.empty()) return std::nullopt;
    if (placed) run.position = at;
    return run;
}

}  // namespace

std::string outcomeLine(const LevelOutcome& run) {
    char text[256];
    // The object stays open here, so that the position can still be added before the closing
    // brace.
    std::snprintf(text, sizeof text, R"({"level": %d, "car": %d, "outcome": "%s", "time": %.6f)",
                  run.level, run.car, run.outcome.c_str(), run.seconds);
    std::string line = text;
    if (run.position) {
        std::snprintf(text, sizeof text, R"(, "position": [%.2f, %.2f, %.2f])", run.position->x,
                      run.position->y, run.position->z);
        line += text;
    }
    return line + "}";
}

int runAutopilot(const AutopilotPlan& plan, std::ostream& out, std::ostream& err) {
    std::vector<std::pair<int, int>> runs;
    // Two passes over levels 1 and 2 with car 3 give (1,3), (2,3), (1,3), (2,3).
    for (int pass = 0; pass < plan.repeat; ++pass)
        for (const int level : plan.levels)
            for (const int car : plan.cars.empty() ? unlockedCars(level) : plan.cars)
                runs.emplace_back(level, car);
    // The levels' engines come and go; the pictures, sounds and models they read stay.
    DriveOptions options = plan.drive;
    options.assets = std::make_shared<engine::AssetShelf>();
    const auto drive = [&](std::size_t i) {
        return driveLevel(plan.contentDir, runs[i].first, runs[i].second, options);
    };

    RunSummary summary;
    bool allFine = true;
    const auto report = [&](const LevelOutcome& run) {
        allFine = fine(run, plan.drive.pedals) && allFine;
        summary.add(run);
        out << outcomeLine(run) << "\n" << std::flush;
    };
    if (plan.jobs <= 1) {
        for (std::size_t i = 0; i < runs.size(); ++i) report(drive(i));
    } else {
        // Nothing printed earlier is left in the buffer when the workers start.
        out << std::flush;
        WorkerProcesses::run(
            runs.size(), plan.jobs, [&](std::size_t i) { return encode(drive(i)); },
            [&](std::size_t i, const std::optional<std::string>& result) {
                if (const std::optional<LevelOutcome> run = result ? decode(*result) : std::nullopt)
                    return report(*run);
                allFine = false;
                err << "stuntcar autopilot: the run of level " << runs[i].first << " with car "
                    << runs[i].second << " ended without a result\n";
            });
    }
    out << summary.line() << "\n" << std::flush;
    return allFine ? kRanToEnd : kStepFailed;
}

}  // namespace app
