/*
 * Reads clip files into checked track and event lists, and computes a track's value at a given
 * time. load reads the file's bytes and hands them to parse, which lets a ClipReader fill a new
 * clip's fields from the JSON. The reader rejects unknown keys, wrong types, out-of-range times
 * and decreasing key times with an AssetError, so sample can rely on a non-empty, time-ordered key
 * list. The length has to be read first, as the other times are checked against it.
 */
#include "animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/JsonText.h"
#include "engine/Time.h"

namespace animation {

namespace {

using json = nlohmann::json;

constexpr std::array<std::pair<std::string_view, Property>, 6> kPropertyNames = {{
    {"Image.color", Property::ImageColor},
    {"Image.color.a", Property::ImageAlpha},
    {"Transform.localPosition", Property::LocalPosition},
    {"Transform.localScale", Property::LocalScale},
    {"RectTransform.offset", Property::RectOffset},
    {"SceneObject.active", Property::Active},
}};

/// The text at `key` of an object, to name it in error messages.
std::string label(const json& o, const char* key) {
    // Must not throw on a missing or non-text value: it runs before those are checked, so the
    // message shows "?" instead.
    const auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string("?");
}

/// Reads one clip file, throwing AssetError with the file's name and where in it.
class ClipReader {
public:
    explicit ClipReader(std::string_view source) : source_(source) {}

    // Appends to the caller's lists as it goes, so a failure part way leaves them partly filled;
    // parse then drops the whole clip as the exception passes through.
    void read(std::string_view text, double& length, std::vector<Track>& tracks,
              std::vector<ClipEvent>& events) const {
        const json root = parseText(text);
        if (!root.is_object()) fail("", "expected an object");
        onlyKeys(root, "", {"length", "tracks", "events"});
        length = readLength(root);
        for (const json& t : listAt(root, "tracks")) tracks.push_back(readTrack(t, length));
        for (const json& e : listAt(root, "events")) events.push_back(readEvent(e, length));
        // The file may list events in any order, but Animator walks them with an index that moves
        // forward, so they must be sorted. The stable sort keeps file order among equal times: A
        // at 0.5, B at 0.3, C at 0.5 becomes B, A, C.
        std::stable_sort(events.begin(), events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }

private:
    [[noreturn]] void fail(const std::string& where, const std::string& why) const {
        throw engine::AssetError("animation " + source_ + (where.empty() ? "" : " " + where) +
                                 ": " + why);
    }

    json parseText(std::string_view text) const {
        try {
            // Turns the parser's error into an AssetError, so the message names the clip and
            // callers see the same type as for other faults in the file.
            return engine::parseJsonText(text);
        } catch (const engine::JsonTextError& e) {
            fail("", e.what());
        }
    }

    // A misspelt key would otherwise be ignored and its default used: "evnts" would give a clip
    // with no events.
    void onlyKeys(const json& o, const std::string& where,
                  std::initializer_list<std::string_view> known) const {
        for (const auto& [key, value] : o.items())
            if (std::find(known.begin(), known.end(), key) == known.end())
                fail(where, "unknown key '" + key + "'");
    }

    double readLength(const json& root) const {
        const auto it = root.find("length");
        if (it == root.end()) fail("", "no \"length\"");
        // The length has no limit to be checked against, hence the negative one; 0 is accepted.
        return time(*it, "length", -1.0);
    }

    /// A time in seconds within 0..`limit` (no upper limit when `limit` is negative).
    double time(const json& v, const std::string& where, double limit) const {
        // Checked before get, which would throw the JSON library's own exception for a text or a
        // list.
        if (!v.is_number()) fail(where, "expected a number of seconds");
        const double t = v.get<double>();
        if (!std::isfinite(t) || t < 0.0) fail(where, "a time must be 0 or more");
        if (limit >= 0.0 && t > limit)
            fail(where, "time " + v.dump() + " is past the clip's length");
        return t;
    }

    const json& listAt(const json& root, const char* key) const {
        // Static, because the function returns a reference and the empty list must outlive the
        // call.
        static const json kEmpty = json::array();
        const auto it = root.find(key);
        if (it == root.end()) return kEmpty;
        if (!it->is_array()) fail(key, "expected a list");
        return *it;
    }

    Track readTrack(const json& t, double length) const {
        if (!t.is_object()) fail("tracks", "expected an object per track");
        const std::string where = "track " + label(t, "property");
        onlyKeys(t, where, {"path", "property", "keys"});
        Track track;
        if (const auto path = t.find("path"); path != t.end()) {
            if (!path->is_string()) fail(where, "\"path\" must be a text");
            track.path = path->get<std::string>();
        }
        // Set before the keys are read: readKey takes the expected shape of a value from it.
        track.property = property(t, where);
        const auto keys = t.find("keys");
        // sample reads the first key without a check, so an empty list is refused here.
        if (keys == t.end() || !keys->is_array() || keys->empty())
            fail(where, "\"keys\" must be a list of at least one [time, value]");
        for (const json& k : *keys) track.keys.push_back(readKey(k, track, where, length));
        return track;
    }

    Property property(const json& t, const std::string& where) const {
        const auto it = t.find("property");
        if (it == t.end() || !it->is_string()) fail(where, "no \"property\"");
        const auto name = it->get<std::string>();
        for (const auto& [text, p] : kPropertyNames)
            if (text == name) return p;
        std::string known;
        for (const auto& [text, p] : kPropertyNames)
            known += (known.empty() ? "" : ", ") + std::string(text);
        fail(where, "unknown property (one of " + known + ")");
    }

    Keyframe readKey(const json& k, const Track& track, const std::string& where,
                     double length) const {
        if (!k.is_array() || k.size() != 2) fail(where, "a key is [time, value]");
        Keyframe key;
        key.time = time(k[0], where, length);
        // Equal times pass, which lets [0.5, 0], [0.5, 1] jump at 0.5; a smaller time would break
        // the binary search in sample.
        if (!track.keys.empty() && key.time < track.keys.back().time)
            fail(where, "key times must not decrease");
        key.value = value(k[1], track.property, where);
        return key;
    }

    Value value(const json& v, Property p, const std::string& where) const {
        Value out{};
        if (p == Property::Active) {
            if (!v.is_boolean()) fail(where, "expected a bool");
            out[0] = v.get<bool>() ? 1.0f : 0.0f;
            return out;
        }
        const std::size_t n = valueSize(p);
        // A one-number property takes a bare 0.5 here, while [0.5] passes the list check below.
        if (n == 1 && v.is_number()) {
            out[0] = v.get<float>();
            return out;
        }
        const bool ok =
            v.is_array() && v.size() == n &&
            std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); });
        if (!ok) fail(where, "expected " + std::to_string(n) + " number(s), got " + v.dump());
        for (std::size_t i = 0; i < n; ++i) out[i] = v[i].get<float>();
        return out;
    }

    ClipEvent readEvent(const json& e, double length) const {
        if (!e.is_object()) fail("events", "expected an object per event");
        const std::string where = "event " + label(e, "call");
        onlyKeys(e, where, {"time", "call", "arg"});
        ClipEvent event;
        const auto t = e.find("time");
        if (t == e.end()) fail(where, "no \"time\"");
        event.time = time(*t, where, length);
        const auto call = e.find("call");
        // The text is checked for a dot and no more. Whether the operation exists is found out
        // when the event fires, where Animator logs a miss.
        if (call == e.end() || !call->is_string() ||
            call->get<std::string>().find('.') == std::string::npos)
            fail(where, "\"call\" must name \"Class.Operation\"");
        event.operation = call->get<std::string>();
        if (const auto arg = e.find("arg"); arg != e.end()) event.argument = argument(*arg, where);
        return event;
    }

    engine::Argument argument(const json& a, const std::string& where) const {
        if (a.is_boolean()) return a.get<bool>();
        // Whole numbers become double too, so 0 in the file arrives as 0.0.
        if (a.is_number()) return a.get<double>();
        if (a.is_string()) return a.get<std::string>();
        fail(where, "\"arg\" must be a number, bool or text");
    }

    std::string source_;
};

}  // namespace

std::size_t valueSize(Property property) {
    switch (property) {
        case Property::ImageColor:
            return 4;
        case Property::LocalPosition:
        case Property::LocalScale:
            return 3;
        case Property::RectOffset:
            return 2;
        case Property::ImageAlpha:
        case Property::Active:
            return 1;
    }
    return 1;
}

// Example with keys [0, 0], [0.5, 1], [1, 0]: at 0.25 the search finds the key at 0.5, f is 0.25 /
// 0.5 = 0.5 and the result is 0.5. At 1 there is no later key, so the last value, 0, holds.
Value Track::sample(double time) const {
    // The first key after `time`; the one before it is the last key reached. A held value
    // switches when its key is reached within the tolerance of waits, as events fire.
    const double probe = property == Property::Active ? time + engine::kDueTolerance : time;
    const auto after = std::upper_bound(keys.begin(), keys.end(), probe,
                                        [](double t, const Keyframe& k) { return t < k.time; });
    if (after == keys.begin()) return keys.front().value;
    const Keyframe& from = *std::prev(after);
    // The active flag must not be blended: halfway between 0 and 1 would count as active in
    // Animator, which tests for non-zero.
    if (after == keys.end() || property == Property::Active) return from.value;
    const Keyframe& to = *after;
    // The divisor is above 0 even with two keys at one time: the search went past the keys at or
    // before `time`, so `from` is the last of them and `to` lies strictly later.
    const auto f = static_cast<float>((time - from.time) / (to.time - from.time));
    Value out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = from.value[i] + (to.value[i] - from.value[i]) * f;
    return out;
}

std::shared_ptr<AnimationClip> AnimationClip::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw engine::AssetError("cannot read animation " + file.string());
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return parse(text, file.string());
}

std::shared_ptr<AnimationClip> AnimationClip::parse(std::string_view text,
                                                    std::string_view source) {
    auto clip = std::make_shared<AnimationClip>();
    ClipReader(source).read(text, clip->length_, clip->tracks_, clip->events_);
    return clip;
}

}  // namespace animation
