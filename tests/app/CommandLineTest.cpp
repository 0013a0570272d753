// The program's command line: help, version, exit codes of the headless run, the store's
// directory.
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Runs the built program as a child process through the shell and judges it by its exit code and
// the text it prints. A test writes a JSON script into the temporary directory, builds an argument
// string and passes it to a helper, which adds the environment and redirections and returns both
// results in this struct. In these tests 0 means the run went through, 2 a refused option or
// script, and 1 a run that could not do what was asked. Runs share one scratch data home by
// default, so a test that checks stored data brings its own directory.
struct Output {
    int code;
    std::string text;
};

/// A fresh empty directory, removed with its contents at the end of the test.
class ScratchDir {
public:
    ScratchDir() {
        // mkdtemp writes the chosen name over the six X characters in place, so the pattern has to
        // be a modifiable string that ends in them.
        std::string pattern = ::testing::TempDir() + "cli-XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchDir() {
        // File system errors go into this code instead of being thrown, since an exception leaving
        // a destructor would end the whole test program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would hold the same path, and the first of the two to be destroyed would delete the
    // directory under the other.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::string str() const { return path_.string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// The player's data directory of every program run here: a scratch one, never the real one.
const ScratchDir& playerDataHome() {
    // Created on first use and kept until the test process exits, so whatever one run leaves here
    // is there for the next. Tests that need an empty data home pass their own.
    static const ScratchDir dir;
    return dir;
}

/// Runs a shell command, collecting its standard output and its exit code.
Output runCommand(const std::string& command) {
    // The shell splits and expands the whole string, so arguments and paths must not hold spaces
    // or shell characters unless the caller quotes them.
    FILE* pipe = popen(command.c_str(), "r");
    // The code starts at -1, which the program's expected codes 0, 1 and 2 never match, so a pipe
    // that cannot be opened fails the test's check.
    Output out{-1, ""};
    if (!pipe) return out;
    // fgets stops at a newline or after 4095 characters. A longer line arrives in several pieces,
    // and appending them restores it unchanged.
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) out.text += buffer.data();
    // pclose waits for the command to end. The loop above must have read to the end first, or a
    // command still writing would find its pipe closed.
    const int status = pclose(pipe);
    // The wait status is not the exit code itself. It has to be unpacked, and an end by signal,
    // which has no exit code, becomes -1.
    out.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

/// Runs the program with `arguments`, collecting standard output (and error when asked).
Output runProgram(const std::string& arguments, bool withStderr = false,
                  const std::string& dataHome = playerDataHome().str()) {
    // The assignment in front of the command holds for that one child process and leaves the
    // test's own environment alone. Standard error is dropped by default so that the text can be
    // parsed line by line as JSON.
    return runCommand("XDG_DATA_HOME=" + dataHome + " " + std::string(STUNTCAR_BINARY) + " " +
                      arguments + (withStderr ? " 2>&1" : " 2>/dev/null"));
}

/// Runs the program with `arguments` and more NAME=VALUE words in its environment,
/// collecting standard error alone.
Output errorsOf(const std::string& arguments, const std::string& environment = "",
                const std::string& dataHome = playerDataHome().str()) {
    // The order of the redirections matters: standard error is first pointed at the pipe, then
    // standard output is sent away. The other way round, both would end in /dev/null.
    return runCommand("XDG_DATA_HOME=" + dataHome + " " + environment + " " +
                      std::string(STUNTCAR_BINARY) + " " + arguments + " 2>&1 >/dev/null");
}

// The name is used as given, so two scripts with the same name overwrite each other; each test
// picks its own names.
std::string writeScript(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + name;
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the program is started to read it.
    std::ofstream(path) << text;
    return path;
}

TEST(CommandLine, HelpAndVersion) {
    const Output help = runProgram("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_THAT(help.text, ::testing::HasSubstr("--headless"));
    EXPECT_THAT(help.text, ::testing::HasSubstr("--script"));
    const Output version = runProgram("--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_THAT(version.text, ::testing::StartsWith("stuntcar "));
}

TEST(CommandLine, HeadlessRunExitCodes) {
    const std::string good = writeScript("good.json", R"({"steps": [{"frames": 2}]})");
    // The script names no scene, and the run is expected to begin in the start-up scene.
    const Output ok = runProgram("--headless --script " + good);
    EXPECT_EQ(ok.code, 0);
    EXPECT_THAT(ok.text, ::testing::HasSubstr(R"("scene": "startup", "index": 0)"));

    const std::string timeout =
        writeScript("timeout.json", R"({"steps": [{"until_log": "x", "timeout": 0.1}]})");
    // The awaited log line does not come within 0.1 seconds. The script itself is well formed, so
    // this is a failed run, code 1, and not a refused one.
    EXPECT_EQ(runProgram("--headless --script " + timeout).code, 1);

    const std::string bad = writeScript("bad.json", R"({"steps": [{"fly": true}]})");
    // An unknown step and an unknown option share code 2, which keeps mistakes in the input apart
    // from a run that timed out.
    EXPECT_EQ(runProgram("--headless --script " + bad).code, 2);
    EXPECT_EQ(runProgram("--headless --no-such-flag").code, 2);
}

TEST(CommandLine, DataDirKeepsTheStoreAcrossRunsAndHeadlessWithoutItTouchesNoStore) {
    const ScratchDir data;
    const ScratchDir player;
    // Every run in this test gets `player` as its data home, not the shared one, so the emptiness
    // check at the end covers these runs alone.
    const auto run = [&](const std::string& arguments) {
        return runProgram("--headless " + arguments, false, player.str());
    };
    const std::string write = writeScript(
        "store_write.json", R"({"scene": "", "steps": [{"store": {"level": 12, "name": "x"}}]})");
    const std::string read = writeScript("store_read.json", R"({"scene": ""})");
    EXPECT_EQ(run("--data-dir " + data.str() + " --script " + write).code, 0);
    // This is a new process whose script stores nothing, so the values it reports can only have
    // come from the directory the first run wrote.
    const Output again = run("--data-dir " + data.str() + " --script " + read);
    EXPECT_EQ(again.code, 0);
    EXPECT_THAT(again.text, ::testing::HasSubstr(R"("store": {"level": 12, "name": "x"})"));

    // The same pair of scripts without --data-dir: the writing run succeeds, yet the next one sees
    // an empty store and the player's folder gains no file.
    EXPECT_EQ(run("--script " + write).code, 0);
    EXPECT_THAT(run("--script " + read).text, ::testing::HasSubstr(R"("store": {})"));
    EXPECT_TRUE(std::filesystem::is_empty(player.path()));
}

TEST(CommandLine, TheStartUpSceneTakesTheFeedAddressAndTimeoutAndItsRemindersAreListed) {
    const ScratchDir data;
    // Fire times count from the script's clock; the listing reads the real one.
    const std::string script = writeScript(
        "startup_feed.json",
        R"({"clock": "2099-03-01T08:00:00", "steps": [{"until_scene": "menu", "timeout": 5}]})");
    // The feed address points at port 1 of the local machine, where no server is expected. The run
    // must log the error and still go on to the menu.
    const Output run = runProgram("--headless --data-dir " + data.str() +
                                  " --feed-url http://127.0.0.1:1/Apps.xml --http-timeout 2"
                                  " --script " +
                                  script);
    ASSERT_EQ(run.code, 0) << run.text;
    EXPECT_THAT(run.text, ::testing::HasSubstr(R"("log": "error")"));
    EXPECT_THAT(run.text, ::testing::HasSubstr(R"("scene": "menu", "index": 1)"));
    // A timeout of zero is refused as a bad option.
    EXPECT_EQ(runProgram("--headless --http-timeout 0").code, 2);

    // A second process reads the reminders back from the directory the first one filled, so this
    // also shows that they were saved.
    const Output listed = runProgram("notifications --data-dir " + data.str());
    ASSERT_EQ(listed.code, 0);
    std::istringstream lines(listed.text);
    std::vector<nlohmann::json> pending;
    for (std::string line; std::getline(lines, line);)
        pending.push_back(nlohmann::json::parse(line));
    // This has to be an ASSERT, because the checks below index entries 0 and 3 and would read past
    // the end of a shorter list.
    ASSERT_EQ(pending.size(), 4u) << listed.text;
    EXPECT_EQ(pending[0].at("id"), 1);
    EXPECT_EQ(pending[0].at("channel"), "channel_id");
    // One day after the script's clock: 2099-03-01T08:00:00 plus 24 hours. The far year keeps the
    // reminder pending for a listing that goes by the real time.
    EXPECT_EQ(pending[0].at("due"), "2099-03-02T08:00:00");
    EXPECT_EQ(pending[3].at("id"), 4);
    // A folder without a store is no store: said, not listed as nothing.
    const ScratchDir empty;
    const Output none = runProgram("notifications --data-dir " + empty.str());
    EXPECT_EQ(none.code, 1);
    // runProgram drops standard error here, so this only shows that nothing was printed as a
    // listing.
    EXPECT_EQ(none.text, "");
}

TEST(CommandLine, SoundLinesNameTheClipAndSourceFieldsBeforeTheOperationsLog) {
    const std::string script = writeScript("sounds.json", R"({
        "scene": "sound_manager",
        "steps": [{"frames": 1},
                  {"call": "SoundManager.PlayCoinSound"},
                  {"call": "SoundManager.PlayButtonClickSound"},
                  {"frames": 1}]})");
    const Output out =
        runProgram("--headless --content " STUNTCAR_TEST_CONTENT_DIR " --script " + script);
    ASSERT_EQ(out.code, 0) << out.text;
    // The main source plays its own looping clip when the scene starts.
    EXPECT_THAT(
        out.text,
        ::testing::HasSubstr(
            R"("frame": 0, "time": 0.000000, "realtime": 0.000000, "sound": "clip", "source": "audioSrc"})"));
    // One substring spans three lines, newlines included, so it also fixes their order and that
    // nothing is printed between them. The first step ends at frame 1 and both calls show up in
    // frame 2, at 2/60 = 0.033333 seconds.
    EXPECT_THAT(
        out.text,
        ::testing::HasSubstr(
            R"("frame": 2, "time": 0.033333, "realtime": 0.033333, "sound": "coinClip", "source": "audioSrc"}
{"frame": 2, "time": 0.033333, "realtime": 0.033333, "sound": "buttonClip", "source": "audioSrc"}
{"frame": 2, "time": 0.033333, "realtime": 0.033333, "log": "playing button click sound"})"));
}

TEST(CommandLine, StateCarriesTheCrossSceneValuesAndTheListenerVolume) {
    const std::string script = writeScript("values.json", R"({"scene": ""})");
    const Output out = runProgram("--headless --script " + script);
    // Stops here on a failed run and prints its output, as the text checks below would only repeat
    // the failure.
    ASSERT_EQ(out.code, 0) << out.text;
    // Values sorted by key; the pieces of the game add their own among them.
    EXPECT_THAT(
        out.text,
        ::testing::HasSubstr(
            R"("MenuLoading.IngameScene": "Ingame_samba-1", "MenuLoading.LoadNextScene": "", "MenuLoading.LoadingScene": "loading", "MenuLoading.MenuScene": "menu")"));
    EXPECT_THAT(out.text, ::testing::HasSubstr(R"("GamePrefs.ControlTypeIndex": 0)"));
    EXPECT_THAT(out.text, ::testing::HasSubstr(R"("audio.listenerVolume": 1.0)"));
    for (const char* value : {R"("lvlSelection.IsInUpgrade": false)", R"("lvlSelection.carNum": 1)",
                              R"("lvlSelection.lvnum": 0)"})
        EXPECT_THAT(out.text, ::testing::HasSubstr(value));
    // Matching the keys as one run of text checks their sorted order too. A new key that sorts
    // between two of them breaks this string and has to be added to it.
    EXPECT_THAT(
        out.text,
        ::testing::HasSubstr(
            R"("player.angularVelocity": null, "player.direction": null, "player.euler": null, "player.isInAir": null, "player.position": null, "player.velocity": null, "vehicle.controllerType": "Keyboard")"));
}

TEST(CommandLine, TouchesAreHitTestedAgainstTheUiLikeRealOnes) {
    // The first touch moves 10 by 5 pixels between press and release and still counts as a click.
    // The second starts at the same point but ends at (5, 5), away from the button.
    const std::string script = writeScript("touch.json", R"({
        "scene": "touch_ui",
        "steps": [{"frames": 1},
                  {"touch": [{"id": 1, "x": 640, "y": 360, "phase": "began"}]},
                  {"frames": 2},
                  {"touch": [{"id": 1, "x": 650, "y": 365, "phase": "ended"}]},
                  {"frames": 1},
                  {"touch": [{"id": 2, "x": 640, "y": 360, "phase": "began"}]},
                  {"frames": 1},
                  {"touch": [{"id": 2, "x": 5, "y": 5, "phase": "ended"}]},
                  {"frames": 1}]})");
    const Output out =
        runProgram("--headless --content " STUNTCAR_TEST_CONTENT_DIR " --script " + script);
    ASSERT_EQ(out.code, 0) << out.text;
    // The frame follows from the steps: 1, then 2 more, then the one after the release makes 4,
    // and 4/60 is 0.066667 seconds.
    EXPECT_THAT(
        out.text,
        ::testing::HasSubstr(
            R"({"frame": 4, "time": 0.066667, "realtime": 0.066667, "log": "playing button click sound"})"));
    // The second touch was released off the button.
    EXPECT_EQ(out.text.find("playing button click sound"),
              out.text.rfind("playing button click sound"));
    EXPECT_THAT(out.text, ::testing::HasSubstr(R"("shown": ["Canvas/Go"])"));

    const std::string bad =
        writeScript("badtouch.json",
                    R"({"steps": [{"touch": [{"id": 1, "x": 1, "y": 1, "phase": "tapped"}]}]})");
    // A phase the script format does not know makes the whole script bad, like an unknown step.
    EXPECT_EQ(runProgram("--headless --script " + bad).code, 2);
}

TEST(CommandLine, LevelAndCarAreChosenAndTheLevelSceneStartsInsteadOfTheScripts) {
    const std::string script = writeScript("choose.json", R"({"scene": "startup"})");
    // The options must work the same with and without --headless when a script is given.
    for (const std::string mode : {"--headless ", ""}) {
        const Output out = runProgram(mode + "--level 3 --car 2 --script " + script);
        ASSERT_EQ(out.code, 0) << out.text;
        // StartsWith, not HasSubstr: the level has to be the very first scene reported, which
        // shows that the script's own "startup" was not started before it.
        EXPECT_THAT(out.text,
                    ::testing::StartsWith(R"({"frame": 0, "time": 0.000000, "realtime": 0.000000, )"
                                          R"("scene": "Ingame_samba-1", "index": 3})"));
        EXPECT_THAT(out.text, ::testing::HasSubstr(R"("lvlSelection.carNum": 2)"));
        EXPECT_THAT(out.text, ::testing::HasSubstr(R"("lvlSelection.lvnum": 3)"));
    }
    // Without --car the choice falls back to car 1, while the level is still taken from the
    // option.
    const std::string four = runProgram("--headless --level 4 --script " + script).text;
    EXPECT_THAT(four, ::testing::HasSubstr(R"("lvlSelection.carNum": 1)"));
    EXPECT_THAT(four, ::testing::HasSubstr(R"("lvlSelection.lvnum": 4)"));
    // A car without a level, numbers below 1 and text that is no number are all refused.
    for (const char* bad : {"--car 2", "--level 0", "--level 2 --car 0", "--level x"})
        EXPECT_EQ(runProgram(std::string("--headless ") + bad).code, 2) << bad;
}

TEST(CommandLine, TheAutopilotDismissesTheHelpAndFinishesTheFirstLevel) {
    const std::string script = writeScript("autodrive.json", R"({
        "steps": [{"autodrive": true},
                  {"until_value": {"GameController.isLevelComplete": true}, "timeout": 90},
                  {"drive": {"brake": 1}}, {"frames": 1}]})");
    // Standard error is collected too, so that a failure prints the reason. The mix does no harm
    // because the checks only search for substrings and parse nothing.
    const Output out = runProgram("--headless --level 1 --car 1 --script " + script, true);
    // The finish ends the autopilot's turn: the drive step after it is a good one.
    ASSERT_EQ(out.code, 0) << out.text;
    EXPECT_THAT(out.text, ::testing::HasSubstr(R"("GameController.HelpObj": false)"));
    EXPECT_THAT(out.text, ::testing::HasSubstr(R"("GameController.isLevelFail": false)"));
}

TEST(CommandLine, TheTestCarDrivesBrakesAndReversesThroughTheDriveStep) {
    // With a frame time of 0.02 the 25 frames last 0.5 seconds, the 3 seconds of gas take 150
    // frames and the 4 seconds of brake take 200. The last step asks for gas 1.5, which is out of
    // range.
    const std::string script = writeScript("drive.json", R"({
        "scene": "testdrive", "frame_time": 0.02,
        "steps": [{"frames": 25},
                  {"drive": {"gas": 1}}, {"seconds": 3}, {"snapshot": true},
                  {"drive": {"brake": 1}}, {"seconds": 4}, {"snapshot": true},
                  {"drive": {"gas": 1.5}}]})");
    const Output out = runProgram("--headless --script " + script);
    ASSERT_EQ(out.code, 2) << out.text;  // the last drive is out of range: a bad script
    const std::string good = writeScript("drive_good.json", R"({
        "scene": "testdrive", "frame_time": 0.02,
        "steps": [{"frames": 25},
                  {"drive": {"gas": 1}}, {"seconds": 3}, {"snapshot": true},
                  {"drive": {"brake": 1}}, {"seconds": 4}]})");
    const Output run = runProgram("--headless --script " + good);
    ASSERT_EQ(run.code, 0) << run.text;
    std::vector<nlohmann::json> states;
    std::istringstream lines(run.text);
    for (std::string line; std::getline(lines, line);) {
        const auto j = nlohmann::json::parse(line);
        // Other lines, such as scene changes, are passed over; only the state reports carry the
        // values compared below.
        if (j.contains("state")) states.push_back(j["state"]["values"]);
    }
    // The script holds one snapshot step, yet two states are expected: the run reports its state
    // once more at the end. That second one shows the car after braking.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_GT(states[0]["player.velocity"][2].get<double>(), 10.0);  // well under way along +Z
    EXPECT_EQ(states[0]["player.direction"], 1);
    EXPECT_EQ(states[1]["player.direction"], -1);  // stopped, then the brake engaged reverse
    EXPECT_LT(states[1]["player.velocity"][2].get<double>(), 0.0);
    EXPECT_EQ(states[1]["player.isInAir"], false);
}

// Every line must be JSON: parse throws on anything else and the test fails. Pass text collected
// without standard error.
std::vector<nlohmann::json> jsonLines(const std::string& text) {
    std::istringstream lines(text);
    std::vector<nlohmann::json> parsed;
    for (std::string line; std::getline(lines, line);)
        parsed.push_back(nlohmann::json::parse(line));
    return parsed;
}

TEST(CommandLine, TheAutopilotDrivesEachLevelAndReportsHowItWent) {
    const Output good = runProgram("autopilot --levels 1-2");
    ASSERT_EQ(good.code, 0) << good.text;
    const std::vector<nlohmann::json> runs = jsonLines(good.text);
    // One line for each of the two levels, then the summary as the last line.
    ASSERT_EQ(runs.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(runs[static_cast<std::size_t>(i)]["level"], i + 1);
        EXPECT_EQ(runs[static_cast<std::size_t>(i)]["outcome"], "complete");
        EXPECT_GT(runs[static_cast<std::size_t>(i)]["time"].get<double>(), 7.0);  // after the intro
    }
    // The whole object is compared, so an outcome other than "complete" would fail here even if
    // its count were small.
    EXPECT_EQ(runs[2]["summary"]["outcomes"], (nlohmann::json{{"complete", 2}}));

    // Refused here are reversed ranges, numbers below 1, unfinished lists such as "1-" and "1,",
    // and any two of --car, --cars and --unlocked together, since each of them picks the cars.
    for (const char* bad :
         {"--levels 3-1", "--levels 0", "--levels a-b", "--levels 1-", "--levels 1, --cars 1",
          "--levels 1 --cars 0", "--levels 1 --cars 2-1", "--levels 1 --car 1 --cars 2",
          "--levels 1 --cars 1 --unlocked", "--levels 1 --car 2 --unlocked"})
        EXPECT_EQ(runProgram(std::string("autopilot ") + bad).code, 2) << bad;
}

TEST(CommandLine, TheAutopilotDrivesALevelWithEachListedOrUnlockedCar) {
    // Returns the cars in the order of the printed lines; the summary has no "car" and falls out.
    // The exit code is checked with EXPECT because ASSERT returns without a value, which a
    // function returning a vector cannot do.
    const auto carsOf = [](const std::string& arguments) {
        const Output out = runProgram("autopilot " + arguments);
        EXPECT_EQ(out.code, 0) << out.text;
        std::vector<int> cars;
        for (const nlohmann::json& line : jsonLines(out.text))
            if (line.contains("car")) cars.push_back(line["car"]);
        return cars;
    };
    EXPECT_EQ(carsOf("--levels 2 --cars 1,3"), (std::vector<int>{1, 3}));
    // Reaching level 2 unlocks the second car.
    EXPECT_EQ(carsOf("--levels 2 --unlocked"), (std::vector<int>{1, 2}));
    // At level 1 only the first car is unlocked. The two further options must be accepted beside
    // --unlocked without changing that choice.
    EXPECT_EQ(carsOf("--levels 1 --unlocked --full-gas --time-limit 60"), (std::vector<int>{1}));
}

TEST(CommandLine, TheAutopilotsRunsSideBySideGiveTheSameLinesInTheSameOrder) {
    const Output alone = runProgram("autopilot --levels 1-3 --cars 1,2");
    const Output together = runProgram("autopilot --levels 1-3 --cars 1,2 --jobs 3");
    ASSERT_EQ(alone.code, 0) << alone.text;
    EXPECT_EQ(together.code, 0);
    // The texts are compared whole, so lines must come in the order of levels and cars, not in the
    // order the jobs finish, and must hold nothing that differs from run to run.
    EXPECT_EQ(together.text, alone.text);
    // Three levels with two cars each make 6 runs, and the summary is the seventh line.
    EXPECT_EQ(jsonLines(alone.text).size(), 7u);
    EXPECT_EQ(runProgram("autopilot --levels 1 --jobs 0").code, 2);
}

/// Each line the program wrote, and whether one of them holds `text`.
bool oneLineSaying(const Output& out, const std::string& text) {
    // Counts newline characters, so a message without a closing newline counts as no line and is
    // refused, just like one of two lines.
    return std::count(out.text.begin(), out.text.end(), '\n') == 1 &&
           out.text.find(text) != std::string::npos;
}

TEST(CommandLine, ANumberThatPicksNoLevelOrCarIsRefusedInOneLineSayingWhatThereIs) {
    // `says` needs to be only a part of the message, so the wording around it may change without
    // touching the table.
    struct Case {
        const char* arguments;
        int code;
        const char* says;
    };
    // The content holds 180 levels and 10 cars.
    const Case cases[] = {
        {"--headless --level abc", 2, "'abc' is not a whole number"},
        {"--headless --level 2.5", 2, "'2.5' is not a whole number"},
        {"--headless --level 0", 2, "--level 0: there are 180 levels"},
        {"--headless --level 181", 2, "--level 181: there are 180 levels"},
        {"--headless --level 1 --car 0", 2, "--car 0: there are 10 cars"},
        {"--headless --level 1 --car 11", 2, "--car 11: there are 10 cars"},
        // Without a level the car is still checked first: the count is the news.
        {"--headless --car 11", 2, "there are 10 cars"},
        {"--headless --car 2", 2, "--car picks the car of --level N"},
        {"autopilot --levels 200", 2, "--levels 200: there are 180 levels"},
        {"autopilot --levels 179-181", 2, "--levels 181: there are 180 levels"},
        {"autopilot --levels 1 --car 11", 2, "--car 11: there are 10 cars"},
        {"autopilot --levels 1 --cars 9-11", 2, "--cars 11: there are 10 cars"},
        {"notifications --data-dir /missing", 1, "no store in /missing"},
    };
    // Only standard error is counted, so the single line must be there. For a range or list the
    // message names the number that is out of reach: 179-181 is reported as 181, and 9-11 as 11.
    for (const Case& c : cases) {
        const Output out = errorsOf(c.arguments);
        EXPECT_EQ(out.code, c.code) << c.arguments;
        EXPECT_TRUE(oneLineSaying(out, c.says)) << c.arguments << ": " << out.text;
    }
}

TEST(CommandLine, TheProgramsOptionsAreTakenAfterTheAutopilotToo) {
    const ScratchDir data;
    // These options belong to the program as a whole and are written after the word "autopilot"
    // here, mixed with its own --levels.
    const Output out = runProgram("autopilot --levels 1 --seed 3 --verbose --data-dir " +
                                  data.str() + " --content " STUNTCAR_CONTENT_DIR);
    ASSERT_EQ(out.code, 0) << out.text;
    EXPECT_THAT(out.text, ::testing::HasSubstr(R"("outcome": "complete")"));
}

TEST(CommandLine, TheWindowWithoutADesktopSessionSaysSoInOneLineAndStartsNothing) {
    const ScratchDir home;
    // Both display variables are set to nothing for this child only, so the test gives the same
    // result on a machine with a desktop. It has its own data home, which must still be empty
    // afterwards.
    const Output out = errorsOf("", "DISPLAY= WAYLAND_DISPLAY=", home.str());
    EXPECT_EQ(out.code, 1);
    EXPECT_TRUE(oneLineSaying(out, "needs a desktop session")) << out.text;
    // Nothing was played: no store, no log.
    EXPECT_TRUE(std::filesystem::is_empty(home.path()));
    // A wrong choice is still the news there.
    EXPECT_EQ(errorsOf("--level 1 --car 11", "DISPLAY= WAYLAND_DISPLAY=", home.str()).code, 2);
}

}  // namespace
