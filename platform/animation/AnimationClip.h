#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Argument.h"
#include "engine/Asset.h"

namespace animation {

/// What a track drives on its object, named in clip files by the texts in the comments.
enum class Property {
    ImageColor,     ///< "Image.color": the whole tint, [r, g, b, a]
    ImageAlpha,     ///< "Image.color.a": the tint's alpha alone
    LocalPosition,  ///< "Transform.localPosition": [x, y, z] (a UI element's x and y add to its
                    ///< layout offset)
    LocalScale,     ///< "Transform.localScale": [x, y, z]
    RectOffset,     ///< "RectTransform.offset": [x, y] in the canvas's reference units
    Active,         ///< "SceneObject.active": a bool, held from its key to the next one
};

/// How many numbers a value of that property has (a bool counts as one: 1 or 0).
std::size_t valueSize(Property property);

/// One keyed value: the first `valueSize` numbers are used.
using Value = std::array<float, 4>;

struct Keyframe {
    /// Seconds of game time from the start of the clip.
    double time = 0.0;
    Value value{};
};

/// A property of the animator's object or of one of its descendants, keyed over time.
struct Track {
    /// From the animator's object by names separated by '/': "" is the object itself.
    std::string path;
    Property property = Property::ImageAlpha;
    /// At least one; times never decrease (two keys at one time make a jump).
    std::vector<Keyframe> keys;

    /// The value at `time` seconds: linear between the keys around it (the active flag holds
    /// the last key reached instead), the first key's before it and the last key's after it.
    Value sample(double time) const;
};

/// A call of a registered operation ("Class.Operation") when the clip's time reaches `time`.
struct ClipEvent {
    double time = 0.0;
    std::string operation;
    /// A constant number, bool or text passed to the operation; none calls it without one.
    std::optional<engine::Argument> argument;
};

/// A clip file under content/ ("animations/fadeinout.json"): a length, property tracks and
/// events, all timed in seconds of game time from the clip's start.
///
/// {"length": 1.0,
///  "tracks": [{"path": "", "property": "Image.color.a", "keys": [[0, 0], [0.5, 1], [1, 0]]}],
///  "events": [{"time": 0.3, "call": "GameController.AddStarAnim", "arg": 0}]}
///
/// A key is [time, value], the value a number, a bool (the active flag) or a list of numbers.
/// "tracks" and "events" may be left out; "arg" too. Every time lies within 0..length.
class AnimationClip : public engine::Asset {
public:
    /// Throws engine::AssetError with the reason.
    static std::shared_ptr<AnimationClip> load(const std::filesystem::path& file);
    /// Reads a clip from the text of a clip file; `source` names it in error messages.
    static std::shared_ptr<AnimationClip> parse(std::string_view text, std::string_view source);

    double length() const { return length_; }
    const std::vector<Track>& tracks() const { return tracks_; }
    /// In time order (file order among equal times).
    const std::vector<ClipEvent>& events() const { return events_; }

private:
    double length_ = 0.0;
    std::vector<Track> tracks_;
    std::vector<ClipEvent> events_;
};

}  // namespace animation
