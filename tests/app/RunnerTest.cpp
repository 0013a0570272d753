// The headless runner's contract: transcript lines and their numbers, step queuing, the waits,
// press and call, the store, watched objects, key steps, exit codes and determinism.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "HeadlessRunner.h"
#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "engine/PressControl.h"
#include "engine/StateValues.h"
#include "input/Input.h"
#include "store/KeyValueStore.h"

namespace {

using json = nlohmann::json;

// Its methods are registered by name in setUp, so a script's call step and the bindings of a
// scene's buttons reach the same code. What they do shows in the transcript, as a log line, a
// changed value or a changed object, which is where the tests look for it.
class Counter : public engine::Component {
public:
    // Read by the "Counter.count" value that setUp adds. A Counter starts from 0, which is what
    // the first state of a plain run reports.
    int count = 0;
    void Add(int n) { count += n; }
    void Say() { engine::log("say"); }
    // The switch comes at the end of the frame of the call, not inside it: a call in frame 2 gives
    // a scene line of frame 2, and steps queued after it meet the new scene in frame 3.
    void Go(std::string scene) { engine().loadScene(scene); }
    // A script passes the object as {"object": "Canvas/Locked"}. A path that names nothing fails
    // the step, and the run exits with 1.
    void Hold(engine::SceneObject* held) { engine::log("holding " + held->name()); }
    /// Shows a copy of a hidden template beside it, as a level is copied, raised to tell it apart.
    void Copy(engine::SceneObject* original) {
        // The copy goes under the original's own parent, so both have the same path. The watch
        // test relies on this: after the copy, "Levels/Level1" has to report the shown copy and
        // not the hidden template.
        engine::SceneObject& copy = engine().instantiate(*original, original->parent());
        copy.transform().setLocalPosition({0, 7, 0});
        copy.setActive(true);
    }
    void Remove(engine::SceneObject* object) { engine().destroy(*object); }
    // A coroutine that outlives the step that called it. Later steps have to advance time far
    // enough, or "waited" is never logged.
    engine::Sequence Wait(double seconds) {
        co_await engine::seconds(seconds);
        engine::log("waited");
    }
};

// Starts its loop in its first frame and logs after each interval, so the first line comes one
// interval after frame 1, not in it. Tests use these lines as a clock for until_log.
class Ticker : public engine::Component {
public:
    double interval = 1.0;
    std::string text = "tick";
    // The names here are the keys under which scene content sets the fields; the defaults above
    // hold where the content gives none.
    void reflect(engine::FieldVisitor& v) override {
        v.field("interval", interval);
        v.field("text", text);
    }
    void onFirstFrame() override { start(Tick()); }
    engine::Sequence Tick() {
        for (;;) {
            // The wait comes before the log and is the loop's only suspension. Without it the loop
            // would never hand the frame back.
            co_await engine::seconds(interval);
            engine::log(text);
        }
    }
};

// Has no behaviour. It exists to be registered, since content that names an unknown component type
// makes the run exit with 2.
class Canvas : public engine::Component {};

/// Logs each change of a few keys as the game reads them in its every-frame step.
class KeyReader : public engine::Component {
public:
    // Compares the input's state with the one seen a frame earlier and logs only differences, so a
    // held key or a repeated press gives no second line.
    void onUpdate() override {
        const auto& keys = engine().service<input::Input>();
        // Bound by reference because the loop writes the new state back into held_.
        for (auto& [name, down] : held_) {
            if (keys.key(name) == down) continue;
            // Flipped before the log line is built, so the text tells the new state.
            down = !down;
            engine::log(name + (down ? " down" : " up"));
        }
    }

private:
    // Each key with the state last logged for it. The order matters: two changes in one frame are
    // logged in this order, so "up up" comes before "escape down" in frame 5 of the key test.
    std::vector<std::pair<std::string, bool>> held_{
        {"up", false}, {"escape", false}, {"left shift", false}};
};

// The control that press steps act on. It is a component, so scenes can hold it, and a
// PressControl, through which the runner asks for its label, its bindings and whether it may be
// pressed.
class TestButton : public engine::Component, public engine::PressControl {
public:
    std::string text;
    bool canPress = true;
    std::vector<engine::Binding> onPress;

    // Two of the content keys differ from the member names: "label" fills text and "interactable"
    // fills canPress.
    void reflect(engine::FieldVisitor& v) override {
        v.field("label", text);
        v.field("interactable", canPress);
        v.field("onPress", onPress);
    }
    bool interactable() const override { return canPress; }
    // Logs first, so "pressed add" stands before whatever the bound operations log. It does not
    // look at canPress: a press step on a control that is not interactable is expected to fail in
    // the runner, without reaching this method.
    void press() override {
        engine::log("pressed " + text);
        for (const auto& b : onPress) b.invoke();
    }
    // Lets a press step find a button by what it does, such as "Counter.Add" with the constant
    // argument 1, instead of by its path.
    const std::vector<engine::Binding>& pressBindings() const override { return onPress; }
    std::string label() const override { return text; }
};

// Given to the runner as RunnerOptions::setUp. The strings are the names that scripts and scene
// content use, so renaming one here means changing both. A method that is not listed as an
// operation cannot be called: "Counter.Nope" ends a run with 2.
void setUp(engine::Engine& e, engine::StateValues& values) {
    e.registry()
        .add<Counter>("Counter")
        .operation("Add", &Counter::Add)
        .operation("Say", &Counter::Say)
        .operation("Go", &Counter::Go)
        .operation("Hold", &Counter::Hold)
        .operation("Copy", &Counter::Copy)
        .operation("Remove", &Counter::Remove)
        .operation("Wait", &Counter::Wait);
    e.registry().add<Ticker>("Ticker");
    e.registry().add<Canvas>("Canvas");
    e.registry().add<KeyReader>("KeyReader");
    e.registry().add<TestButton>("TestButton");
    // Looks the Counter up at each reading because scenes come and go. With none in the scene the
    // value is JSON null, which differs from a count of 0.
    values.add("Counter.count", [](engine::Engine& en) -> json {
        auto* c = en.findComponent<Counter>();
        return c ? json(c->count) : json();
    });
}

// What one run left behind: the exit code, the transcript as raw text and as one parsed object per
// line, and the error text. Tests that care about key order or number format must use the text,
// since parsing loses both.
struct Result {
    int code;
    std::vector<json> lines;
    std::string text;
    std::string err;

    std::vector<std::string> logs() const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.contains("log")) out.push_back(l["log"].get<std::string>());
        return out;
    }
    /// The frame of the first log line with this text, or -1.
    long long frameOf(const std::string& line) const {
        // Gives the first match only. The -1 cannot be mistaken for a frame, as frames count from
        // 0.
        for (const auto& l : lines)
            if (l.contains("log") && l["log"] == line) return l["frame"].get<long long>();
        return -1;
    }
    // Needs at least one line, and the last one must be a state line. The reference points into
    // this Result, so it must not outlive it.
    const json& finalState() const { return lines.back()["state"]; }
    // Copies the states of the snapshots and the final one, in transcript order. The vector is a
    // temporary at the call, so a caller keeps a copy of an element, not a reference to it.
    std::vector<json> states() const {
        std::vector<json> out;
        for (const auto& l : lines)
            if (l.contains("state")) out.push_back(l["state"]);
        return out;
    }
};

// Sets no data directory, so the store of each run lives in a temporary one and nothing carries
// over from test to test.
app::RunnerOptions testOptions() {
    app::RunnerOptions options;
    options.contentDir = STUNTCAR_TEST_CONTENT_DIR;
    options.setUp = setUp;
    return options;
}

// Runs the script in this process and splits the transcript into lines. A line that is not valid
// JSON makes json::parse throw and so fails the test, which checks the format of every run made
// through here.
Result run(const json& script, const app::RunnerOptions& options = testOptions()) {
    std::ostringstream out;
    std::ostringstream err;
    Result r;
    r.code = app::runHeadless(script.dump(), options, out, err);
    r.text = out.str();
    r.err = err.str();
    std::istringstream lines(r.text);
    for (std::string line; std::getline(lines, line);) r.lines.push_back(json::parse(line));
    return r;
}

// A script that starts in "runner_start". The keys of extra are merged last and overwrite, so it
// can add "frame_time" or "seed" and could also replace the scene or the steps.
json script(json steps, json extra = json::object()) {
    json s = {{"scene", "runner_start"}, {"steps", std::move(steps)}};
    s.update(extra);
    return s;
}

// Two frames of 0.02 s end at 0.040000. The first line is compared as raw text because its key
// order and its six decimals are part of the contract.
TEST(Runner, FrameZeroIsTheLoadAndLinesCarryFrameAndTimes) {
    const Result r = run(script({{{"frames", 2}}}, {{"frame_time", 0.02}}));
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.text);
    std::string first;
    std::getline(lines, first);
    EXPECT_EQ(
        first,
        R"({"frame": 0, "time": 0.000000, "realtime": 0.000000, "scene": "runner_start", "index": 2})");
    EXPECT_THAT(r.text, ::testing::HasSubstr(
                            R"({"frame": 2, "time": 0.040000, "realtime": 0.040000, "state": )"));
    EXPECT_EQ(r.finalState()["scene"], "runner_start");
    EXPECT_EQ(r.finalState()["time_scale"], 1.0);
    EXPECT_EQ(r.finalState()["values"], json({{"Counter.count", 0}}));
    // "Canvas/Locked" is listed although it cannot be pressed: shown means visible, not usable.
    // The inactive "Canvas/HiddenPage" is left out.
    EXPECT_EQ(r.finalState()["shown"],
              json({"Canvas/AddButton", "Canvas/LevelTwo", "Canvas/LevelThree", "Canvas/Locked"}));
}

// The press and the snapshot are queued after frame 3 and carried out in order in frame 4, so the
// snapshot already sees the count that the press raised to 1.
TEST(Runner, StepsThatDoNotAdvanceTimeTakeEffectInTheNextFramesInputStep) {
    const Result r = run(script(
        {{{"frames", 3}}, {{"press", "Canvas/AddButton"}}, {{"snapshot", true}}, {{"frames", 1}}}));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.frameOf("pressed add"), 4);
    // The last line is the final state, so the snapshot's line is the one before it.
    const json& snapshot = r.lines[r.lines.size() - 2];
    EXPECT_EQ(snapshot["frame"], 4);
    EXPECT_EQ(snapshot["state"]["values"]["Counter.count"], 1);
}

// The snapshot is taken at frame 0 with no scene loaded, so its scene is null and its line comes
// ahead of the scene line.
TEST(Runner, StepsBeforeTheFirstAdvanceRunBeforeTheSceneLoads) {
    const Result r = run(script({{{"snapshot", true}}, {{"frames", 1}}}));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.lines[0]["frame"], 0);
    EXPECT_TRUE(r.lines[0]["state"]["scene"].is_null());
    EXPECT_EQ(r.lines[1]["scene"], "runner_start");
}

// The nearest whole number of frames is taken: at 1/60 s, 0.041 s is 2.46 frames and gives 2,
// while 0.042 s is 2.52 and gives 3. Zero seconds advance nothing.
TEST(Runner, SecondsRoundToWholeFrames) {
    struct Case {
        double frameTime;
        double seconds;
        int frames;
    };
    for (const Case c : {Case{1.0 / 60, 0.05, 3}, Case{1.0 / 60, 0.041, 2},
                         Case{1.0 / 60, 0.042, 3}, Case{0.02, 1.0, 50}, Case{0.02, 0.0, 0}}) {
        const Result r = run(script({{{"seconds", c.seconds}}}, {{"frame_time", c.frameTime}}));
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.lines.back()["frame"], c.frames) << c.seconds << " s at " << c.frameTime;
    }
}

TEST(Runner, UntilLogCountsOnlyLinesWrittenAfterTheStepBegan) {
    // The ticker's first frame (frame 1) starts its 0.1 s wait: ticks at frames 7, 13, 19.
    const Result r = run(script({{{"frames", 7}}, {{"until_log", "tick"}, {"count", 2}}}));
    ASSERT_EQ(r.code, 0) << r.err;
    // The tick of frame 7 falls in the frames step before the wait, so the two that count are
    // those of 13 and 19. Had it counted, the run would have ended at 13.
    EXPECT_EQ(r.lines.back()["frame"], 19);
}

// Go runs in frame 2 and the scene switches as that frame ends. The wait for the scene then costs
// no further frame, so Add runs in frame 3 on the new scene's Counter, and the wait for the value
// ends there too.
TEST(Runner, UntilSceneAndUntilValue) {
    const Result r = run(script({{{"frames", 1}},
                                 {{"call", "Counter.Go"}, {"args", {"runner_next"}}},
                                 {{"until_scene", "runner_next"}},
                                 {{"call", "Counter.Add"}, {"args", {3}}},
                                 {{"until_value", {{"Counter.count", 3}}}}}));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.lines[1]["scene"], "runner_next");
    EXPECT_EQ(r.lines[1]["index"], 3);
    EXPECT_EQ(r.lines[1]["frame"], 2);  // switched at the end of the frame of the call
    EXPECT_EQ(r.finalState()["scene"], "runner_next");
    EXPECT_EQ(r.finalState()["values"]["Counter.count"], 3);
    EXPECT_EQ(r.lines.back()["frame"], 3);
}

// Several buttons may be bound to one operation, so "arg" picks one: the number 1 by the binding's
// constant argument, the text "3" by the button's label.
TEST(Runner, PressByOperationMatchesTheConstantArgumentOrTheLabel) {
    const Result r =
        run(script({{{"frames", 1}},
                    {{"press", "Counter.Add"}, {"arg", 1}},
                    {{"press", "Counter.Say"}, {"arg", "3"}},
                    {{"call", "Counter.Hold"}, {"args", {{{"object", "Canvas/Locked"}}}}},
                    {{"call", "Counter.Wait"}, {"args", {0.5}}},
                    {{"frames", 40}}}));
    ASSERT_EQ(r.code, 0) << r.err;
    // A superset match, because the scene's ticker logs its own lines in between.
    EXPECT_THAT(r.logs(), ::testing::IsSupersetOf(
                              {"pressed add", "pressed 3", "say", "holding Locked", "waited"}));
    // 0.5 s is 30 frames, and 2 + 30 = 32. The run goes on to frame 41, which leaves room for it.
    EXPECT_EQ(r.frameOf("waited"), 32);  // called in frame 2
    EXPECT_EQ(r.finalState()["values"]["Counter.count"], 1);
}

// Exit code 1 is for a well-formed step that could not be carried out. The transcript must still
// end in a state line, to show how things stood at the failure.
TEST(Runner, FailedStepsExitOneAndStillPrintTheFinalState) {
    const std::vector<json> failing = {
        {{"until_log", "never"}, {"timeout", 0.5}},
        {{"press", "Canvas/Nothing"}},
        {{"press", "Canvas/HiddenPage"}},          // inactive
        {{"press", "Canvas/Locked"}},              // not interactable
        {{"press", "Counter.Say"}},                // two controls bound to it
        {{"press", "Counter.Add"}, {"arg", 100}},  // only on the locked one
        {{"call", "Counter.Hold"}, {"args", {{{"object", "Nowhere"}}}}},
        {{"until_scene", "runner_next"}, {"timeout", 0.1}},
    };
    for (const json& step : failing) {
        // One frame goes first so that the scene is loaded, and the step fails for its own reason
        // and not for want of a scene.
        const Result r = run(script({{{"frames", 1}}, step, {{"frames", 1}}}));
        EXPECT_EQ(r.code, 1) << step.dump();
        // One newline means one line of reason.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        ASSERT_FALSE(r.lines.empty());
        EXPECT_TRUE(r.lines.back().contains("state")) << step.dump();
    }
}

// Exit code 2 is for a script or content that is itself wrong, whether that shows on reading it or
// only once a scene is loaded and the operation is called.
TEST(Runner, BadScriptsAndBadContentExitTwo) {
    // Among the store entries, 1.0 is refused although it is whole, because JSON reads it as a
    // floating-point number, and 2147483648 is one more than a 32-bit int can hold.
    const std::vector<std::string> bad = {
        "{not json",
        R"({"steps": [{"jump": 1}]})",
        R"({"steps": [{"frames": 1, "extra": 2}]})",
        R"({"steps": [{"frames": "one"}]})",
        R"({"frame_time": 0})",
        R"({"clock": "yesterday"})",
        R"({"screen": [1280]})",
        R"({"colour": 1})",
        R"({"scene": "runner_start", "steps": [{"call": "Counter.Nope"}]})",
        R"({"scene": "runner_start", "steps": [{"until_value": {"No.such": 1}}]})",
        R"({"scene": "runner_start", "steps": [{"frames": 1}, {"call": "Counter.Add", "args": ["x"]}]})",
        R"({"scene": "runner_bad"})",
        R"({"scene": "no_such_scene"})",
        // The store holds 32-bit ints and texts only.
        R"({"steps": [{"store": {"k": 1.5}}]})",
        R"({"steps": [{"store": {"k": 1.0}}]})",
        R"({"steps": [{"store": {"k": true}}]})",
        R"({"steps": [{"store": {"k": null}}]})",
        R"({"steps": [{"store": {"k": [1]}}]})",
        R"({"steps": [{"store": {"k": 2147483648}}]})",
        R"({"steps": [{"store": 5}]})",
        R"({"steps": [{"store": {"k": 1}, "frames": 1}]})",
        // A watch is a list of object paths.
        R"({"watch": "Rig"})",
        R"({"watch": ["Rig", 3]})",
        R"({"watch": [""]})",
        // One key by the window's name of it, pressed or released.
        R"({"steps": [{"key": {"up": 1}}]})",
        R"({"steps": [{"key": {"Up": true}}]})",
        R"({"steps": [{"key": {"nosuchkey": true}}]})",
        R"({"steps": [{"key": {"up": true, "down": true}}]})",
        R"({"steps": [{"key": {}}]})",
        R"({"steps": [{"key": "up"}]})",
        R"({"steps": [{"key": {"up": true}, "frames": 1}]})",
    };
    for (const std::string& text : bad) {
        std::ostringstream out, err;
        EXPECT_EQ(app::runHeadless(text, testOptions(), out, err), 2) << text;
        const std::string reason = err.str();
        EXPECT_EQ(std::count(reason.begin(), reason.end(), '\n'), 1) << text << reason;
    }
}

// Each number is refused with one line of reason instead of being rounded, wrapped or run. Some do
// not fit their type, as 1e999 in a double or 4294967296 in 32 bits; others are just past a limit,
// as 1000001 frames. A limit on frames holds for seconds as well: 20000.1 s at 0.02 s is 1,000,005
// frames.
TEST(Runner, NumbersOutOfRangeAreBadScripts) {
    // Well-formed JSON, but 10,000 arrays deep. As an argument it has to end in the same exit code
    // and single line as a plain bad number.
    const std::string deep = std::string(10000, '[') + std::string(10000, ']');
    const std::vector<std::string> bad = {
        R"({"steps": [{"seconds": 1e999}]})",
        R"({"seed": -1e999})",
        R"({"steps": [{"frames": 9223372036854775807}]})",
        R"({"steps": [{"frames": 18446744073709551615}]})",
        R"({"steps": [{"frames": 1000001}]})",
        R"({"steps": [{"frames": -1}]})",
        R"({"steps": [{"seconds": 1e308}]})",
        R"({"steps": [{"seconds": -0.5}]})",
        R"({"frame_time": 0.02, "steps": [{"seconds": 20000.1}]})",
        R"({"frame_time": 1e308})",
        R"({"frame_time": 2})",
        R"({"frame_time": 1e-9})",
        R"({"frame_time": -0.01})",
        R"({"steps": [{"until_scene": "x", "timeout": 1e308}]})",
        R"({"steps": [{"until_scene": "x", "timeout": -1}]})",
        R"({"steps": [{"until_log": "x", "count": 0}]})",
        R"({"steps": [{"until_log": "x", "count": 18446744073709551615}]})",
        R"({"screen": [1e999, 720]})",
        R"({"screen": [18446744073709551615, 720]})",
        R"({"screen": [1280, 16385]})",
        R"({"steps": [{"ads": {"load_frames": 1000001}}]})",
        R"({"steps": [{"ads": {"play_frames": -1}}]})",
        R"({"steps": [{"touch": [{"id": 4294967296, "x": 1, "y": 1, "phase": "began"}]}]})",
        R"({"steps": [{"touch": [{"id": 1, "x": 1e300, "y": 1, "phase": "began"}]}]})",
        R"({"scene": "runner_start", "steps": [{"frames": 1}, {"call": "Counter.Add", "args": [1e300]}]})",
        R"({"scene": "runner_start", "steps": [{"frames": 1}, {"call": "Counter.Add", "args": [2147483648]}]})",
        R"({"steps": [{"call": "Counter.Add", "args": [)" + deep + "]}]}",
    };
    for (const std::string& text : bad) {
        std::ostringstream out, err;
        // Cut short because the nested case is over 20,000 characters long.
        EXPECT_EQ(app::runHeadless(text, testOptions(), out, err), 2) << text.substr(0, 100);
        const std::string reason = err.str();
        EXPECT_EQ(std::count(reason.begin(), reason.end(), '\n'), 1) << reason.substr(0, 200);
        // Refused for its number, not for the scene it would start in.
        EXPECT_THAT(reason, ::testing::Not(::testing::HasSubstr("build index"))) << reason;
    }
}

// The first scene is sound, so the fault shows only when frame 2 ends and "runner_bad" is loaded.
// The five frames after it are not run, and the final state still names the scene that was there
// before.
TEST(Runner, BadContentInALaterSceneStopsTheRunWithTwo) {
    const Result r = run(script(
        {{{"frames", 1}}, {{"call", "Counter.Go"}, {"args", {"runner_bad"}}}, {{"frames", 5}}}));
    EXPECT_EQ(r.code, 2);
    EXPECT_THAT(r.err, ::testing::HasSubstr("NoSuchComponent"));
    EXPECT_EQ(r.finalState()["scene"], "runner_start");
    EXPECT_EQ(r.lines.back()["frame"], 2);
}

// The script fixes the seed, the clock and the screen, and the raw texts are compared, so a
// difference in a single digit or in the order of keys fails the test.
TEST(Runner, SameScriptGivesTheSameTranscriptByteForByte) {
    const json s = script({{{"frames", 1}},
                           {{"press", "Counter.Add"}, {"arg", 1}},
                           {{"seconds", 1.5}},
                           {{"snapshot", true}},
                           {{"until_log", "tick"}, {"count", 4}}},
                          {{"seed", 7}, {"clock", "2025-06-01T12:00:00"}, {"screen", {800, 600}}});
    const Result a = run(s);
    const Result b = run(s);
    ASSERT_EQ(a.code, 0) << a.err;
    EXPECT_EQ(a.text, b.text);
}

// A script for "runner_watch" with a "watch" key, which is written even when the list is empty;
// the key's presence alone makes state lines carry "objects".
json watching(json watch, json steps) {
    return {{"scene", "runner_watch"}, {"watch", std::move(watch)}, {"steps", std::move(steps)}};
}

// Returns void because ASSERT macros need it. A failed ASSERT leaves only this helper, and the
// calling test goes on.
void expectNear(const json& actual, const std::vector<double>& expected) {
    // Guards the loop below, which indexes actual by the length of expected. A null, as for an
    // object that is not there, fails here with its value printed.
    ASSERT_TRUE(actual.is_array() && actual.size() == expected.size()) << actual;
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i].get<double>(), expected[i], 1e-4) << actual;
}

TEST(RunnerWatch, EveryStateLineReportsEachWatchedPathInTheOrderWatched) {
    const Result r =
        run(watching({"Rig/Arm", "Nowhere", "Rig"}, {{{"snapshot", true}}, {{"frames", 1}}}));
    ASSERT_EQ(r.code, 0) << r.err;
    // Before the scene loads nothing has those paths.
    EXPECT_EQ(r.states().front()["objects"],
              json({{"Rig/Arm", nullptr}, {"Nowhere", nullptr}, {"Rig", nullptr}}));
    const json& arm = r.finalState()["objects"]["Rig/Arm"];
    EXPECT_EQ(arm["active"], true);
    expectNear(arm["position"], {12, 0, 0});  // world: the rig's turn and scale apply
    expectNear(arm["euler"], {0, 0, 30});     // local
    expectNear(arm["scale"], {1, 3, 1});      // local
    // Checked in the raw text because the parsed object sorts its keys, which would put "Nowhere"
    // first whatever the runner wrote.
    EXPECT_THAT(r.text,
                ::testing::HasSubstr(
                    R"("shown": [], "objects": {"Rig/Arm": {"active": true, "position": [)"));
    EXPECT_THAT(r.text, ::testing::HasSubstr(R"(, "Nowhere": null, "Rig": {"active": true, )"));
}

// The copy and the removal are both queued for frame 2, so the snapshot taken just before them and
// the final state show the two sides of the change.
TEST(RunnerWatch, ACopiedTemplateIsFoundByItsCopysPathAndADestroyedObjectReadsNull) {
    const json copy = {{"call", "Counter.Copy"}, {"args", {{{"object", "Levels/Level1"}}}}};
    const json remove = {{"call", "Counter.Remove"}, {"args", {{{"object", "Rig/Arm"}}}}};
    const Result r =
        run(watching({"Levels/Level1", "Levels/Level1/Gate", "Gate", "Rig/Arm"},
                     {{{"frames", 1}}, {{"snapshot", true}}, copy, remove, {{"frames", 1}}}));
    ASSERT_EQ(r.code, 0) << r.err;
    // A copy and not a reference, since the vector that states() returns is gone at the end of
    // this statement.
    const json before = r.states().front()["objects"];
    EXPECT_EQ(before["Levels/Level1"]["active"], false);  // the template, kept hidden
    expectNear(before["Levels/Level1/Gate"]["position"], {0, 0, 5});
    const json& after = r.finalState()["objects"];
    EXPECT_EQ(after["Levels/Level1"]["active"], true);
    EXPECT_EQ(after["Levels/Level1/Gate"]["active"], true);
    // The template's gate stood at {0, 0, 5}. Copy raises the level by 7, so {0, 7, 5} shows that
    // the path now leads into the copy.
    expectNear(after["Levels/Level1/Gate"]["position"], {0, 7, 5});
    EXPECT_EQ(after["Gate"], after["Levels/Level1/Gate"]);  // by a bare name as well
    EXPECT_TRUE(after["Rig/Arm"].is_null());
}

TEST(RunnerWatch, OnlyAScriptWithAWatchKeyReportsObjects) {
    EXPECT_FALSE(run(script({{{"frames", 1}}})).finalState().contains("objects"));
    EXPECT_EQ(run(watching(json::array(), {{{"frames", 1}}})).finalState()["objects"],
              json::object());
}

// Steps queued after frames 0, 2 and 4 are seen in frames 1, 3 and 5. A press and a release queued
// together still give the game one frame with the key down: "escape" goes down in 5 and up in 6.
TEST(RunnerKeys, AKeyStepIsAWindowKeyEventTakenInTheInputStepAndHeldUntilReleased) {
    const Result r = run(watching(json::array(), {
                                                     {{"key", {{"up", true}}}},  // seen in frame 1
                                                     {{"frames", 2}},
                                                     // A repeat of a held key changes nothing.
                                                     {{"key", {{"up", true}}}},
                                                     {{"key", {{"left shift", true}}}},
                                                     {{"frames", 2}},
                                                     {{"key", {{"up", false}}}},
                                                     // Released in the same frame: still held
                                                     // for one, as from the window.
                                                     {{"key", {{"escape", true}}}},
                                                     {{"key", {{"escape", false}}}},
                                                     {{"frames", 3}},
                                                 }));
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::pair<long long, std::string>> changes;
    for (const json& line : r.lines)
        if (line.contains("log")) changes.emplace_back(line["frame"], line["log"]);
    // Compared as a whole, so the repeated "up" in frame 3 would show as an extra entry. "left
    // shift" is not released by the script and has no second line.
    EXPECT_EQ(changes, (std::vector<std::pair<long long, std::string>>{{1, "up down"},
                                                                       {3, "left shift down"},
                                                                       {5, "up up"},
                                                                       {5, "escape down"},
                                                                       {6, "escape up"}}));
}

/// Logs what the store holds when its scene is created, and where the store keeps it.
class StoreReader : public engine::Component {
public:
    // Runs while the scene is being loaded, so its lines show what the store holds before the
    // first frame.
    void onCreate() override {
        const auto& values = engine().service<store::KeyValueStore>();
        engine::log("level " + std::to_string(values.getInt("level")) + ", name " +
                    values.getString("name"));
        // The path is logged because the test has no other way to learn where a temporary store
        // was, and looks for it after the run.
        engine::log("store file " + values.file().string());
    }
};

/// A scene of one StoreReader, in content of its own.
app::RunnerOptions readerOptions() {
    // Keeps the other options but replaces setUp, so StoreReader is the only test component
    // registered for these runs.
    app::RunnerOptions options = testOptions();
    options.contentDir = std::string(STUNTCAR_TEST_CONTENT_DIR) + "/app";
    options.setUp = [](engine::Engine& e, engine::StateValues&) {
        e.registry().add<StoreReader>("StoreReader");
    };
    return options;
}

// The log at frame 0 shows that the write came before the scene was created. The non-ASCII name
// must also come back unchanged through the script, the store and the transcript.
TEST(RunnerStore, WritesBeforeTheFirstAdvanceAreSeenByTheScenesCreationSteps) {
    const json s = {{"scene", "store_reader"},
                    {"steps", {{{"store", {{"level", 12}, {"name", "关卡"}}}}, {{"frames", 1}}}}};
    const Result r = run(s, readerOptions());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.frameOf("level 12, name 关卡"), 0);
}

// Writing "b" again turns it from an int into a text, and the state shows the new kind.
TEST(RunnerStore, TheStateListsEveryKeySortedWithIntsAsNumbersAndTextsAsStrings) {
    const Result r = run(script({{{"store", {{"b", 2}, {"a", "x"}}}},
                                 {{"frames", 1}},
                                 {{"store", {{"b", "two"}, {"c", -5}}}},
                                 {{"snapshot", true}},
                                 {{"frames", 1}}}));
    ASSERT_EQ(r.code, 0) << r.err;
    // The lines are kept unparsed because a parsed object would sort the keys by itself and hide
    // the order the runner wrote.
    std::vector<std::string> raw;
    std::istringstream in(r.text);
    for (std::string line; std::getline(in, line);) raw.push_back(line);
    ASSERT_GE(raw.size(), 2u);
    // The later writes were queued for frame 2's input step, before the snapshot.
    const std::string store = R"("store": {"a": "x", "b": "two", "c": -5})";
    EXPECT_THAT(raw[raw.size() - 2], ::testing::StartsWith(R"({"frame": 2, )"));
    EXPECT_THAT(raw[raw.size() - 2], ::testing::HasSubstr(store));
    EXPECT_THAT(raw.back(), ::testing::HasSubstr(store));
}

// No step advances time here, yet the scene is still created and its log line is in the
// transcript.
TEST(RunnerStore, WithoutADataDirTheStoreLivesInATemporaryDirectoryRemovedAtTheEnd) {
    const json s = {{"scene", "store_reader"}, {"steps", {{{"store", {{"level", 3}}}}}}};
    const Result r = run(s, readerOptions());
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string prefix = "store file ";
    const auto logs = r.logs();
    const auto line = std::find_if(logs.begin(), logs.end(),
                                   [&](const std::string& l) { return l.starts_with(prefix); });
    ASSERT_NE(line, logs.end());
    const std::filesystem::path file = line->substr(prefix.size());
    EXPECT_EQ(file.filename(), "prefs.sqlite");
    // The whole directory must be gone once the run returns, not just the database file in it.
    EXPECT_FALSE(std::filesystem::exists(file.parent_path())) << file;
}

// A value that could not be written does not fail the run: the exit code stays 0 and the loss is
// told in a log line just before the final state.
TEST(RunnerStore, AValueTheStoreCouldNotWriteIsLoggedInTheTranscriptBeforeTheFinalState) {
    const std::filesystem::path plain =
        std::filesystem::path(::testing::TempDir()) / "stuntcar-runner-plain-file";
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // run begins.
    std::ofstream(plain) << "a file, not a directory";
    app::RunnerOptions options = readerOptions();
    // A directory below a plain file cannot be created by any user, so the write fails the same
    // way whatever rights the test runs with.
    options.dataDir = plain / "data";
    const json s = {{"scene", "store_reader"}, {"steps", {{{"store", {{"level", 3}}}}}}};
    const Result r = run(s, options);
    // Removed before the first ASSERT, which could otherwise leave the test and the file behind.
    std::filesystem::remove(plain);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_GE(r.lines.size(), 2u);
    const json& beforeState = r.lines[r.lines.size() - 2];
    ASSERT_TRUE(beforeState.contains("log")) << beforeState;
    // The line ends with the key that was not written.
    EXPECT_EQ(beforeState["log"].get<std::string>(),
              "store: not written to " + (options.dataDir / "prefs.sqlite").string() +
                  " (Not a directory): level");
}

}  // namespace
