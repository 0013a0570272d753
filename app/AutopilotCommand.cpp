#include "AutopilotCommand.h"

#include <cstdio>

#include "HeadlessRunner.h"
#include "RunSummary.h"
#include "UnlockedCars.h"

namespace app {

namespace {

bool fine(const LevelOutcome& run, Autopilot::Pedals pedals) {
    if (pedals == Autopilot::Pedals::Planned) return run.outcome == "complete";
    return run.outcome != "stuck" && run.outcome != "no route" && run.outcome != "no level";
}

}  // namespace

std::string outcomeLine(const LevelOutcome& run) {
    char text[256];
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

int runAutopilot(const AutopilotPlan& plan, std::ostream& out) {
    RunSummary summary;
    bool allFine = true;
    for (const int level : plan.levels) {
        for (const int car : plan.cars.empty() ? unlockedCars(level) : plan.cars) {
            const LevelOutcome run = driveLevel(plan.contentDir, level, car, plan.drive);
            allFine = fine(run, plan.drive.pedals) && allFine;
            summary.add(run);
            out << outcomeLine(run) << "\n" << std::flush;
        }
    }
    out << summary.line() << "\n" << std::flush;
    return allFine ? kRanToEnd : kStepFailed;
}

}  // namespace app
