#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/AdBehaviour.h"
#include "engine/PlatformClock.h"
#include "input/Touch.h"

namespace app {

/// Upper bounds of a script's numbers. A step advances at most kMaxStepFrames frames (about 4.6
/// hours of play at 1/60 s), so a run always ends; its `seconds` and `timeout` come to at most
/// that many frames of the script's frame time.
inline constexpr long long kMaxStepFrames = 1'000'000;
inline constexpr double kMinFrameTime = 1e-4;  ///< seconds
inline constexpr double kMaxFrameTime = 1.0;   ///< seconds; game time takes at most 1/3 s of it
inline constexpr long long kMaxLogCount = 1'000'000;
inline constexpr long long kMaxScreenPixels = 16384;  ///< per side
inline constexpr double kMaxTouchPixels = 1e6;        ///< from the screen's origin, either way

/// A script that cannot run: malformed JSON, an unknown step or key, a wrong value type.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Step {
    enum class Kind {
        Frames,
        Seconds,
        UntilLog,
        UntilScene,
        UntilValue,
        Press,
        Call,
        Snapshot,
        Store,
        Touch,
        Drive,
        Autodrive,
        Ads,
        Screenshot,
        Key
    };

    Kind kind = Kind::Frames;
    int number = 0;  ///< 1-based position in the script, for messages
    long long frames = 0;
    double seconds = 0.0;
    /// until_log line, until_scene name, until_value key, press/call target, screenshot file,
    /// key name
    std::string text;
    int count = 1;
    double timeout = 60.0;              ///< real seconds
    nlohmann::json value;               ///< until_value's wanted value; store's keys and values
    std::optional<nlohmann::json> arg;  ///< press
    nlohmann::json args = nlohmann::json::array();  ///< call
    std::vector<input::TouchUpdate> touches;        ///< touch
    float gas = 0.0f;                               ///< drive
    float brake = 0.0f;
    float steer = 0.0f;
    bool autodrive = false;  ///< autodrive: on or off
    bool keyDown = false;    ///< key: pressed or released
    /// ads: the keys the step gives; the others keep their values.
    std::optional<bool> adsAvailable;
    std::optional<ads::AdOutcome> adsOutcome;
    std::optional<int> adsLoadFrames;
    std::optional<int> adsPlayFrames;

    bool advancesTime() const {
        return kind == Kind::Frames || kind == Kind::Seconds || kind == Kind::UntilLog ||
               kind == Kind::UntilScene || kind == Kind::UntilValue;
    }
    std::string describe() const;
};

struct Script {
    double frameTime = 1.0 / 60.0;
    /// Scene to start in; none: build index 0; "": no scene at all.
    std::optional<std::string> scene;
    std::uint64_t seed = 1;
    engine::PlatformClock::LocalTime clock = *engine::PlatformClock::parse("2024-01-01T00:00:00");
    int screenWidth = 1280;
    int screenHeight = 720;
    /// Object paths whose poses every state line reports; none: no "objects" in state lines.
    std::optional<std::vector<std::string>> watch;
    std::vector<Step> steps;

    bool hasStep(Step::Kind kind) const;
};

/// Parses and checks a scenario script; throws ScriptError with the reason.
Script parseScript(const std::string& text);

}  // namespace app
