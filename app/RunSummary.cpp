/*
 * Turns the results of finished drives into one JSON line. line() counts the outcomes by name,
 * sums the times and groups the runs by world, then hands each group to worldEntry for its
 * figures. The ordered JSON type keeps the keys in the order they are written here.
 */
#include "RunSummary.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "Transcript.h"

namespace app {

namespace {

using ordered = nlohmann::ordered_json;

/// Microsecond precision, as the run lines print their times.
double rounded(double seconds) {
    return std::round(seconds * 1e6) / 1e6;
}

// Needs a sorted list with at least one value: three values give sorted[1], four give the mean of
// sorted[1] and sorted[2].
double median(std::vector<double> sorted) {
    const std::size_t n = sorted.size();
    return n % 2 == 1 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
}

// Needs at least one run; line() creates a group only when it has a run to put in it.
ordered worldEntry(int world, const std::vector<const LevelOutcome*>& runs) {
    std::vector<double> times;
    int first = runs.front()->level;
    int last = first;
    for (const LevelOutcome* run : runs) {
        times.push_back(run->seconds);
        first = std::min(first, run->level);
        last = std::max(last, run->level);
    }
    std::sort(times.begin(), times.end());
    return {{"world", world},
            {"levels", {first, last}},
            {"runs", runs.size()},
            {"min", rounded(times.front())},
            {"median", rounded(median(times))},
            {"max", rounded(times.back())}};
}

}  // namespace

std::string RunSummary::line() const {
    ordered outcomes = ordered::object();
    for (const char* name : {"complete", "failed", "stuck", "timed out", "no route", "no level"}) {
        const auto count = std::count_if(runs_.begin(), runs_.end(),
                                         [&](const LevelOutcome& r) { return r.outcome == name; });
        if (count > 0) outcomes[name] = count;
    }
    double total = 0.0;
    std::map<int, std::vector<const LevelOutcome*>> byWorld;
    for (const LevelOutcome& run : runs_) {
        total += run.seconds;
        // Levels count from 1: level 18 gives 17 / 18 + 1 = 1 and level 19 gives 18 / 18 + 1 = 2.
        byWorld[(run.level - 1) / kLevelsPerWorld + 1].push_back(&run);
    }
    ordered summary = {{"runs", runs_.size()}, {"outcomes", outcomes}, {"time", rounded(total)}};
    // With no runs the predicate is never called, so front() is not reached on an empty vector.
    const bool severalLevels = std::any_of(runs_.begin(), runs_.end(), [&](const LevelOutcome& r) {
        return r.level != runs_.front().level;
    });
    if (severalLevels) {
        ordered worlds = ordered::array();
        for (const auto& [world, runs] : byWorld) worlds.push_back(worldEntry(world, runs));
        summary["worlds"] = worlds;
    }
    return Transcript::format(ordered{{"summary", summary}});
}

}  // namespace app
