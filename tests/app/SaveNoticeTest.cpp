// The notice that progress cannot be saved: shown on every page while the store keeps its
// values in memory only, for a few seconds of real time; never shown when the store works.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameSetUp.h"
#include "HeadlessRunner.h"
#include "SaveNotice.h"

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// What one run of the runner leaves behind: its exit code, -1 until the runner has returned, the
// "shown" part of each state it reported, and its log entries, the last two in the order they were
// printed.
struct Played {
    int code = -1;
    std::vector<json> states;
    std::vector<std::string> logs;
};

/// The game with no scene: only what the program itself adds to the screen.
Played play(const fs::path& dataDir) {
    app::RunnerOptions options;
    options.contentDir = STUNTCAR_CONTENT_DIR;
    options.setUp = app::installEverything;
    options.dataDir = dataDir;
    // Two snapshots give three states, as the runner reports one more after the last step. With
    // the notice's time as kSeconds, they fall one frame in, about half a second before that time
    // is up and about half a second after it.
    const json script = {{"scene", ""},
                         {"steps",
                          {{{"frames", 1}},
                           {{"snapshot", true}},
                           {{"seconds", app::SaveNotice::kSeconds - 0.5}},
                           {{"snapshot", true}},
                           {{"seconds", 1.0}}}}};
    std::ostringstream out;
    std::ostringstream err;
    Played run;
    run.code = app::runHeadless(script.dump(), options, out, err);
    std::istringstream lines(out.str());
    // The runner prints one JSON value to a line; a line that is not JSON makes parse throw, which
    // fails the test.
    for (std::string line; std::getline(lines, line);) {
        const json j = json::parse(line);
        if (j.contains("state")) run.states.push_back(j["state"]["shown"]);
        if (j.contains("log")) run.logs.push_back(j["log"]);
    }
    return run;
}

const json kNotice = "SaveNotice/Banner";

TEST(SaveNotice, ShowsForAFewSecondsWhenTheStoreCannotKeepAFileAndTheLogSaysWhy) {
    const fs::path plain = fs::path(::testing::TempDir()) / "stuntcar-notice-plain-file";
    // The unnamed stream closes at the end of this statement, so the file is on disk before the
    // game starts. No folder can be made beneath a plain file, so the store cannot use "data"
    // there.
    std::ofstream(plain) << "a file, not a folder";
    const Played run = play(plain / "data");
    // Removed ahead of the assertions, since a failing ASSERT leaves the test at once.
    fs::remove(plain);
    ASSERT_EQ(run.code, 0);
    ASSERT_EQ(run.states.size(), 3u);
    EXPECT_THAT(run.states[0], ::testing::Contains(kNotice));
    EXPECT_THAT(run.states[1], ::testing::Contains(kNotice));
    EXPECT_THAT(run.states[2], ::testing::Not(::testing::Contains(kNotice)));
    EXPECT_THAT(run.logs,
                ::testing::Contains(::testing::HasSubstr("values are kept in memory only")));
}

TEST(SaveNotice, StaysAwayWhileTheStoreWritesItsFile) {
    const fs::path dir = fs::path(::testing::TempDir()) / "stuntcar-notice-store";
    // A folder left by an earlier run that broke off would bring its old values along, so it goes
    // first.
    fs::remove_all(dir);
    const Played run = play(dir);
    fs::remove_all(dir);
    ASSERT_EQ(run.code, 0);
    for (const json& shown : run.states)
        EXPECT_THAT(shown, ::testing::Not(::testing::Contains(kNotice)));
}

}  // namespace
