/*
 * Turns the JSON text of a scenario into a checked Script and stops at the first problem with a
 * ScriptError. parseScript reads the root's keys, then hands each entry of `steps` to parseStep,
 * which picks the kind by its key and leaves the values to small helpers. The helpers take a
 * `where` text that grows on the way down, so a message names the place at fault. The frame time
 * must be read before the steps, because their seconds and timeouts are limited by a number of
 * frames.
 */
#include "Script.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "HeadlessKeyboard.h"
#include "engine/JsonText.h"

namespace app {

namespace {

using json = nlohmann::json;

// Being noreturn, it can end a helper that returns a value, as in touchPhase, without a dummy
// return.
[[noreturn]] void fail(const std::string& what) {
    throw ScriptError(what);
}

// Refuses keys outside `allowed`, so a misspelt optional key stops the script instead of quietly
// leaving the default. Missing keys pass: callers test for the ones they need, and check
// beforehand that the value is an object.
void onlyKeys(const json& object, const std::set<std::string>& allowed, const std::string& where) {
    for (const auto& [key, value] : object.items())
        if (!allowed.contains(key)) fail(where + ": unknown key '" + key + "'");
}

double number(const json& v, const std::string& where) {
    if (!v.is_number()) fail(where + ": expected a number");
    return v.get<double>();
}

/// A whole number in [low, high].
long long wholeNumber(const json& v, long long low, long long high, const std::string& where) {
    const auto outOfRange = [&] {
        fail(where + ": expected a whole number from " + std::to_string(low) + " to " +
             std::to_string(high));
    };
    // Floats fail here even when their value is whole: 5 is accepted, 5.0 is not.
    if (!v.is_number_integer()) outOfRange();
    // Values above the signed range are kept unsigned: read as signed, they would wrap.
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(high))
        outOfRange();
    // An unsigned value is at most `high` by now, so reading it as signed keeps its value.
    const auto n = v.get<long long>();
    if (n < low || n > high) outOfRange();
    return n;
}

/// Seconds that come to at most kMaxStepFrames frames of `frameTime`.
double stepSeconds(const json& v, double frameTime, const std::string& where) {
    const double s = number(v, where);
    // The limit follows the script's frame time: at 0.01 s it is 1,000,000 * 0.01 = 10,000 s, at
    // 1/60 s about 16,667 s.
    const double most = static_cast<double>(kMaxStepFrames) * frameTime;
    // NaN would pass both comparisons, so isfinite has to be asked as well.
    if (!std::isfinite(s) || s < 0.0 || s > most)
        fail(where + ": expected seconds from 0 to " + json(most).dump() + " (" +
             std::to_string(kMaxStepFrames) + " frames)");
    return s;
}

std::string text(const json& v, const std::string& where) {
    if (!v.is_string()) fail(where + ": expected a text");
    return v.get<std::string>();
}

double timeout(const json& step, double frameTime, const std::string& where) {
    // The default needs no check against the frame limit: even at the smallest frame time that
    // limit is 1,000,000 * 0.0001 = 100 s, above 60.
    if (!step.contains("timeout")) return 60.0;
    const double t = stepSeconds(step["timeout"], frameTime, where + " timeout");
    // stepSeconds lets 0 through, which suits a `seconds` step but not a timeout.
    if (t <= 0.0) fail(where + ": timeout must be above 0");
    return t;
}

// Tells whether a JSON number converts to int unchanged. Unsigned values are compared as unsigned
// first: 18446744073709551615 read as a signed 64-bit number would be -1 and pass the range test
// below.
bool fitsInt(const json& v) {
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= kMax;
    if (!v.is_number_integer()) return false;
    const auto n = v.get<std::int64_t>();
    return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

/// The store holds ints and texts only: a float, bool, null, array or object is a bad script.
json storeWrites(const json& writes, const std::string& where) {
    // An empty object is accepted and gives a step that writes nothing.
    if (!writes.is_object()) fail(where + ": store must be an object of keys and values");
    for (const auto& [key, value] : writes.items())
        if (!value.is_string() && !fitsInt(value))
            fail(where + ": store value of '" + key + "' must be an integer (32-bit) or a text");
    return writes;
}

input::TouchPhase touchPhase(const json& v, const std::string& where) {
    static const std::pair<const char*, input::TouchPhase> kPhases[] = {
        {"began", input::TouchPhase::Began},
        {"moved", input::TouchPhase::Moved},
        {"stationary", input::TouchPhase::Stationary},
        {"ended", input::TouchPhase::Ended},
        {"canceled", input::TouchPhase::Canceled}};
    const std::string name = text(v, where + " phase");
    // Names are compared exactly, so "Began" is refused.
    for (const auto& [text, phase] : kPhases)
        if (name == text) return phase;
    fail(where + ": phase must be began, moved, stationary, ended or canceled");
}

/// A screen coordinate of a touch; far off-screen values could not be held as a float.
float pixel(const json& v, const std::string& where) {
    const double p = number(v, where);
    // Written as a negated `<=` so that NaN, which fails every comparison, is refused along with
    // values that are too large.
    if (!(std::fabs(p) <= kMaxTouchPixels))
        fail(where + ": expected pixels within " + json(kMaxTouchPixels).dump() +
             " of the screen's origin");
    return static_cast<float>(p);
}

// Converts the touches in the order of the list. An empty list is valid and gives no updates.
std::vector<input::TouchUpdate> touchUpdates(const json& list, const std::string& where) {
    if (!list.is_array()) fail(where + ": touch must be an array of touches");
    std::vector<input::TouchUpdate> updates;
    for (const json& t : list) {
        if (!t.is_object()) fail(where + ": a touch must be {\"id\", \"x\", \"y\", \"phase\"}");
        onlyKeys(t, {"id", "x", "y", "phase"}, where + " touch");
        // The presence of each key is settled before the values are read below, since operator[]
        // on a const json requires the key to exist.
        if (!t.contains("id") || !fitsInt(t["id"]) || !t.contains("x") || !t.contains("y") ||
            !t.contains("phase"))
            fail(where + ": a touch needs an integer id, x, y and a phase");
        updates.push_back({t["id"].get<int>(),
                           {pixel(t["x"], where + " x"), pixel(t["y"], where + " y")},
                           touchPhase(t["phase"], where)});
    }
    return updates;
}

int frameCount(const json& v, const std::string& where) {
    // The upper bound of 1,000,000 fits an int, so the cast loses nothing.
    return static_cast<int>(wholeNumber(v, 0, kMaxStepFrames, where));
}

// Sets only the optionals whose key is present, so that changeAds can tell a given value from one
// left out. An empty object therefore passes and changes nothing.
void parseAds(const json& a, const std::string& where, Step& step) {
    if (!a.is_object())
        fail(where +
             ": ads must be {\"available\", \"outcome\", \"load_frames\", "
             "\"play_frames\"}");
    onlyKeys(a, {"available", "outcome", "load_frames", "play_frames"}, where + " ads");
    if (a.contains("available")) {
        if (!a["available"].is_boolean()) fail(where + ": available must be true or false");
        step.adsAvailable = a["available"].get<bool>();
    }
    if (a.contains("outcome")) {
        const std::string name = text(a["outcome"], where + " outcome");
        for (const auto& [text, outcome] : ads::kAdOutcomeNames)
            if (name == text) step.adsOutcome = outcome;
        // Still empty means that no name matched. This relies on the step coming in fresh, without
        // an earlier outcome.
        if (!step.adsOutcome) fail(where + ": outcome must be watched or closed");
    }
    if (a.contains("load_frames"))
        step.adsLoadFrames = frameCount(a["load_frames"], where + " load_frames");
    if (a.contains("play_frames"))
        step.adsPlayFrames = frameCount(a["play_frames"], where + " play_frames");
}

/// One key by the name the window gives it, pressed (true) or released (false).
void parseKey(const json& k, const std::string& where, Step& step) {
    // With exactly one entry, begin() below stands for the whole object. Pressing two keys takes
    // two steps.
    if (!k.is_object() || k.size() != 1) fail(where + ": key must be {\"NAME\": true|false}");
    step.text = k.begin().key();
    // Checked while parsing, so a wrong name is reported before any step of the script is carried
    // out.
    if (!HeadlessKeyboard::isWindowName(step.text))
        fail(where + ": unknown key '" + step.text +
             "'; keys go by the window's names, in lower case: \"up\", \"w\", \"escape\", "
             "\"return\"...");
    if (!k.begin().value().is_boolean())
        fail(where + ": key '" + step.text + "' must be true (pressed) or false (released)");
    step.keyDown = k.begin().value().get<bool>();
}

// An empty list is not the same as no list: it still sets `watch`, so state lines then carry an
// empty "objects".
std::vector<std::string> watchList(const json& list) {
    if (!list.is_array()) fail("watch: expected a list of object paths");
    std::vector<std::string> paths;
    for (const json& path : list) {
        if (!path.is_string() || path.get_ref<const std::string&>().empty())
            fail("watch: every entry must be an object path");
        paths.push_back(path.get<std::string>());
    }
    return paths;
}

// The first kind key found, in the order of the branches, decides the step, and onlyKeys then
// refuses whatever does not belong to it. {"frames": 1, "seconds": 2} enters the frames branch and
// fails with unknown key 'seconds', so no step does two things at once.
Step parseStep(const json& s, int number, double frameTime) {
    const std::string where = "step " + std::to_string(number);
    // Refusing an empty object here also lets the last branch read begin() for its message.
    if (!s.is_object() || s.empty()) fail(where + ": a step must be a JSON object");
    Step step;
    step.number = number;
    if (s.contains("frames")) {
        onlyKeys(s, {"frames"}, where);
        step.kind = Step::Kind::Frames;
        step.frames = wholeNumber(s["frames"], 0, kMaxStepFrames, where + " frames");
    } else if (s.contains("seconds")) {
        onlyKeys(s, {"seconds"}, where);
        step.kind = Step::Kind::Seconds;
        step.seconds = stepSeconds(s["seconds"], frameTime, where + " seconds");
    } else if (s.contains("until_log")) {
        onlyKeys(s, {"until_log", "count", "timeout"}, where);
        step.kind = Step::Kind::UntilLog;
        step.text = text(s["until_log"], where + " until_log");
        // Without a count the step keeps its default of 1, which is also the smallest count
        // allowed.
        if (s.contains("count")) {
            step.count =
                static_cast<int>(wholeNumber(s["count"], 1, kMaxLogCount, where + " count"));
        }
        step.timeout = timeout(s, frameTime, where);
    } else if (s.contains("until_scene")) {
        onlyKeys(s, {"until_scene", "timeout"}, where);
        step.kind = Step::Kind::UntilScene;
        step.text = text(s["until_scene"], where + " until_scene");
        step.timeout = timeout(s, frameTime, where);
    } else if (s.contains("until_value")) {
        onlyKeys(s, {"until_value", "timeout"}, where);
        step.kind = Step::Kind::UntilValue;
        const json& v = s["until_value"];
        if (!v.is_object() || v.size() != 1)
            fail(where + ": until_value must be an object with one key");
        step.text = v.begin().key();
        // The wanted value is taken as it stands: any JSON type will do, null included.
        step.value = v.begin().value();
        step.timeout = timeout(s, frameTime, where);
    } else if (s.contains("press")) {
        onlyKeys(s, {"press", "arg"}, where);
        step.kind = Step::Kind::Press;
        step.text = text(s["press"], where + " press");
        if (s.contains("arg")) {
            const json& a = s["arg"];
            // is_primitive counts null as a primitive, hence the second test. Leaving `arg` out is
            // the way to ask for no particular argument.
            if (!a.is_primitive() || a.is_null())
                fail(where + ": arg must be a number, bool or text");
            step.arg = a;
        }
    } else if (s.contains("call")) {
        onlyKeys(s, {"call", "args"}, where);
        step.kind = Step::Kind::Call;
        step.text = text(s["call"], where + " call");
        if (s.contains("args")) {
            // Only the array is checked here. Its elements are judged when the call runs, because
            // an object path among them can be looked up only in the scenes of that moment.
            if (!s["args"].is_array()) fail(where + ": args must be an array");
            step.args = s["args"];
        }
    } else if (s.contains("store")) {
        onlyKeys(s, {"store"}, where);
        step.kind = Step::Kind::Store;
        step.value = storeWrites(s["store"], where);
    } else if (s.contains("drive")) {
        onlyKeys(s, {"drive"}, where);
        const json& d = s["drive"];
        if (!d.is_object()) fail(where + ": drive must be {\"gas\", \"brake\", \"steer\"}");
        onlyKeys(d, {"gas", "brake", "steer"}, where + " drive");
        step.kind = Step::Kind::Drive;
        // Reads one input of the drive step; one left out becomes 0 and does not keep its earlier
        // value. {"gas": 1} thus also sets brake and steer to 0.
        const auto input = [&](const char* key, double low) {
            if (!d.contains(key)) return 0.0f;
            // The qualifier is needed because the parameter `number` hides the helper of that
            // name.
            const double v = app::number(d[key], where + " " + key);
            if (v < low || v > 1.0)
                fail(where + ": " + key + " must lie in [" + json(low).dump() + ", 1]");
            return static_cast<float>(v);
        };
        step.gas = input("gas", 0.0);
        step.brake = input("brake", 0.0);
        step.steer = input("steer", -1.0);
    } else if (s.contains("autodrive")) {
        onlyKeys(s, {"autodrive"}, where);
        if (!s["autodrive"].is_boolean()) fail(where + ": autodrive must be true or false");
        step.kind = Step::Kind::Autodrive;
        step.autodrive = s["autodrive"].get<bool>();
    } else if (s.contains("touch")) {
        onlyKeys(s, {"touch"}, where);
        step.kind = Step::Kind::Touch;
        step.touches = touchUpdates(s["touch"], where);
    } else if (s.contains("ads")) {
        onlyKeys(s, {"ads"}, where);
        step.kind = Step::Kind::Ads;
        parseAds(s["ads"], where, step);
    } else if (s.contains("screenshot")) {
        onlyKeys(s, {"screenshot"}, where);
        if (!s["screenshot"].is_string() || s["screenshot"].get<std::string>().empty())
            fail(where + ": screenshot must name a PNG file");
        step.kind = Step::Kind::Screenshot;
        step.text = s["screenshot"].get<std::string>();
    } else if (s.contains("key")) {
        onlyKeys(s, {"key"}, where);
        step.kind = Step::Kind::Key;
        parseKey(s["key"], where, step);
    } else if (s.contains("snapshot")) {
        onlyKeys(s, {"snapshot"}, where);
        // False is refused because the step has no off state to stand for.
        if (!s["snapshot"].is_boolean() || !s["snapshot"].get<bool>())
            fail(where + ": snapshot must be true");
        step.kind = Step::Kind::Snapshot;
    } else {
        // A json object iterates in sorted key order, so of several unknown keys the message names
        // the alphabetically first, not the first one written.
        fail(where + ": unknown step '" + s.begin().key() + "'");
    }
    return step;
}

}  // namespace

std::string Step::describe() const {
    // There is no default case, so a compiler can warn when a new kind is not handled. The return
    // after the switch serves only values outside the enum.
    switch (kind) {
        case Kind::Frames:
            return "frames";
        case Kind::Seconds:
            return "seconds";
        case Kind::UntilLog:
            return "until_log \"" + text + "\"";
        case Kind::UntilScene:
            return "until_scene \"" + text + "\"";
        case Kind::UntilValue:
            return "until_value \"" + text + "\"";
        case Kind::Press:
            return "press \"" + text + "\"";
        case Kind::Call:
            return "call \"" + text + "\"";
        case Kind::Snapshot:
            return "snapshot";
        case Kind::Store:
            return "store";
        case Kind::Touch:
            return "touch";
        case Kind::Drive:
            return "drive";
        case Kind::Autodrive:
            return "autodrive";
        case Kind::Ads:
            return "ads";
        case Kind::Screenshot:
            return "screenshot \"" + text + "\"";
        case Kind::Key:
            return "key \"" + text + "\"";
    }
    return "step";
}

// StepActions asks this up front to decide whether it needs a keyboard.
bool Script::hasStep(Step::Kind kind) const {
    return std::any_of(steps.begin(), steps.end(),
                       [kind](const Step& step) { return step.kind == kind; });
}

Script parseScript(const std::string& source) {
    json root;
    try {
        root = engine::parseJsonText(source);
    } catch (const engine::JsonTextError& e) {
        // Rethrown as a ScriptError, so malformed text and wrong content reach the caller as the
        // same type.
        fail(std::string("malformed JSON: ") + e.what());
    }
    if (!root.is_object()) fail("a script must be a JSON object");
    onlyKeys(root, {"frame_time", "scene", "seed", "clock", "screen", "watch", "steps"}, "script");

    Script script;
    if (root.contains("frame_time")) {
        script.frameTime = number(root["frame_time"], "frame_time");
        // The negated form refuses NaN too. The value must hold from here on, as it scales the
        // time limits of the steps.
        if (!(script.frameTime >= kMinFrameTime && script.frameTime <= kMaxFrameTime))
            fail("frame_time must lie in [" + json(kMinFrameTime).dump() + ", " +
                 json(kMaxFrameTime).dump() + "] seconds");
    }
    if (root.contains("scene")) script.scene = text(root["scene"], "scene");
    if (root.contains("seed")) {
        const json& seed = root["seed"];
        if (!seed.is_number_integer()) fail("seed: expected an integer");
        // A negative seed wraps modulo 2^64, so -1 becomes 18446744073709551615. Unsigned seeds
        // are read directly, which keeps those above the signed range intact.
        script.seed = seed.is_number_unsigned() ? seed.get<std::uint64_t>()
                                                : static_cast<std::uint64_t>(seed.get<long long>());
    }
    if (root.contains("clock")) {
        const auto clock = engine::PlatformClock::parse(text(root["clock"], "clock"));
        if (!clock) fail("clock: expected a local date and time like 2024-01-01T00:00:00");
        script.clock = *clock;
    }
    if (root.contains("screen")) {
        const json& screen = root["screen"];
        if (!screen.is_array() || screen.size() != 2)
            fail("screen: expected [width, height] in pixels");
        script.screenWidth =
            static_cast<int>(wholeNumber(screen[0], 1, kMaxScreenPixels, "screen width"));
        script.screenHeight =
            static_cast<int>(wholeNumber(screen[1], 1, kMaxScreenPixels, "screen height"));
    }
    if (root.contains("watch")) script.watch = watchList(root["watch"]);
    // A script without steps is valid and returns an empty list.
    if (root.contains("steps")) {
        if (!root["steps"].is_array()) fail("steps: expected an array");
        // Counted up before each use, so messages number the steps from 1.
        int number = 0;
        for (const json& s : root["steps"])
            script.steps.push_back(parseStep(s, ++number, script.frameTime));
    }
    return script;
}

}  // namespace app
