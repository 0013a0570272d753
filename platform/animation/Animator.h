#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "animation/AnimationClip.h"
#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
struct ComponentType;
}
namespace ui {
class Image;
class RectTransform;
}  // namespace ui

namespace animation {

/// Plays the clip bound to a named trigger on its object, in game time (see Animations for
/// the frames it is written in).
///
/// Scene values: "triggers" and "clips", two lists of the same length binding trigger k to
/// clip k ("triggers": ["fadeinout"], "clips": ["animations/fadeinout.json"]), and
/// "defaultClip", played from its start each time the object becomes active.
///
/// One clip plays at a time. Its tracks write their property on every frame of the play, the
/// last frame at exactly the clip's end values, which then stay. Each event fires once per
/// play, in the first frame whose clip time reaches it; several due in one frame fire in time
/// order. An event calls its operation on the component of that class on this object or its
/// nearest ancestor having one, else on the first-created one active in the loaded scenes; an
/// unknown operation, a missing target or an argument that does not fit logs one line and is
/// skipped. Hiding the object stops the clip where it is.
class Animator : public engine::Component {
public:
    /// Plays the clip bound to `trigger` from its start, replacing the one playing; a trigger
    /// with no clip, or a call while the animator is not active and enabled, does nothing.
    void SetTrigger(std::string_view trigger);

    /// The clip playing, or none (never played, ended, or stopped by hiding).
    const AnimationClip* playing() const { return clip_.get(); }

    void reflect(engine::FieldVisitor& visitor) override;
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

    /// Frame step 7 of frame `frame`: writes the clip at its current time and fires the events
    /// it has reached.
    void advance(std::uint64_t frame);

private:
    /// Where a track writes, found when the play starts.
    struct Target {
        engine::Ref<engine::SceneObject> object;
        engine::Ref<ui::Image> image;
        engine::Ref<ui::RectTransform> rect;
    };

    void play(std::shared_ptr<AnimationClip> clip);
    void stop();
    Target resolve(const Track& track) const;
    /// False when a write or an event changed what plays (hid this object, restarted the clip).
    bool apply(const AnimationClip& clip, double time);
    static void write(const Track& track, const Target& target, const Value& value);
    bool fireEventsUpTo(const AnimationClip& clip, double time);
    void fire(const AnimationClip& clip, const ClipEvent& event);
    engine::Component* eventTarget(const engine::ComponentType& type) const;
    void report(const std::string& what) const;

    std::vector<std::string> triggers_;
    std::vector<std::shared_ptr<AnimationClip>> clips_;
    std::shared_ptr<AnimationClip> defaultClip_;

    std::shared_ptr<AnimationClip> clip_;
    std::vector<Target> targets_;
    std::size_t nextEvent_ = 0;
    std::uint64_t startFrame_ = 0;
    /// Game time at the start of the play, in seconds.
    double startTime_ = 0.0;
    /// Counts plays and stops, so a write or event can tell it changed what plays.
    std::uint64_t playCount_ = 0;
};

}  // namespace animation
